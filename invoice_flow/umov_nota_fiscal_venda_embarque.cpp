/*
 * Records an issued invoice's departure: date, time, carrier, vehicle plate and driver.
 * TelaNotaEmitida receives the column lists and supplies the fields, while this class adds the
 * carrier copy and the checks before a save. Choosing a carrier runs CopiarTransportadora(), which
 * writes its details into the invoice row itself. registroCarregado() shows the status, and
 * verificarCampos() reads it again to refuse a cancelled invoice.
 */
#include "invoice_flow/umov_nota_fiscal_venda_embarque.h"

#include "frames/cadastros.h"
#include "invoice_flow/alteracao_nota.h"
#include "platform/db/query.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// The invoice's carrier columns and the TRANSPORTADORA columns they copy.
const std::pair<const char*, const char*> colunasTransportadora[] = {
    {"NOME_TRANSPORTADORA", "NOME"},         {"ENDERECO_TRANSPORTADORA", "ENDERECO"},
    {"BAIRRO_TRANSPORTADORA", "BAIRRO"},     {"CEP_TRANSPORTADORA", "CEP"},
    {"CIDADE_TRANSPORTADORA", "CIDADE"},     {"ESTADO_TRANSPORTADORA", "ESTADO"},
    {"CNPJ_CPF_TRANSPORTADORA", "CNPJ_CPF"}, {"IE_RG_TRANSPORTADORA", "IE_RG"}};

// Built at program start, so colunasEmbarque() should not be called from a static initialiser in
// another file, where this list might still be empty.
const QStringList colunasMotorista{QStringLiteral("NOME_MOTORISTA"), QStringLiteral("DOCUMENTO_MOTORISTA")};

// Gives the 15 columns the screen works on: three for departure and carrier code, eight copied
// from the carrier, two for the plate and two for the driver. Taking the eight from
// colunasTransportadora keeps this list and the copy in step.
QStringList colunasEmbarque()
{
    QStringList c{QStringLiteral("DATA_SAIDA"), QStringLiteral("HORA_SAIDA"), QStringLiteral("TRANSPORTADORA")};
    for (const auto& [nota, transportadora] : colunasTransportadora)
        c << QString::fromLatin1(nota);
    c << QStringLiteral("PLACA") << QStringLiteral("UF_PLACA") << colunasMotorista;
    return c;
}

} // namespace

// The comparison ignores surrounding blanks but not case: "Cancelada " is refused, while
// "CANCELADA" or an empty status passes.
bool EmbarqueRecusado(const QString& status)
{
    return status.trimmed() == QLatin1String("Cancelada");
}

QStringList ColunasGravadasEmbarque()
{
    return colunasEmbarque();
}

// The second list passed to the base holds the columns this screen displays without offering them
// for input. The customer, total and status controls below draw on it.
Tfrmmov_nota_fiscal_venda_embarque::Tfrmmov_nota_fiscal_venda_embarque(QWidget* parent)
    : TelaNotaEmitida(QStringLiteral("frmmov_nota_fiscal_venda_embarque"),
                      QStringLiteral("Lançamento das Notas Fiscais de Embarque..."),
                      DeclaracaoNotaEmitida(colunasEmbarque(), {QStringLiteral("CLIENTE"), QStringLiteral("NOME_CLIENTE"),
                                                                QStringLiteral("TOTAL"), QStringLiteral("STATUS")}),
                      parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    edtserie = new ui::DataLineEdit(this);
    edtserie->setObjectName(QStringLiteral("edtserie"));
    edtserie->bind(dsquery, QStringLiteral("SERIE"));
    edtserie->setReadOnly(true);
    // The series is part of the invoice's identity, so it shows beside the number but takes
    // neither typing nor focus.
    edtserie->setFocusPolicy(Qt::NoFocus);
    edtserie->setMaximumWidth(60);
    linhaCodigo()->insertWidget(0, new QLabel(QStringLiteral("Série"), this));
    linhaCodigo()->insertWidget(1, edtserie);

    edtcliente = adicionarMostrado(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    edtnome_cliente =
        adicionarMostrado(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME_CLIENTE"));
    edttotal = adicionarMostrado(QStringLiteral("R$ Total"), QStringLiteral("TOTAL"));
    edttotal->setDisplayFormat(QStringLiteral(",0.00"));
    lblstatus = new QLabel(this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    adicionarCampo(QString(), lblstatus);

    edtdata_saida = adicionarTexto(QStringLiteral("Data Saída"), QStringLiteral("DATA_SAIDA"));
    edthora_saida = adicionarTexto(QStringLiteral("Hora Saída"), QStringLiteral("HORA_SAIDA"));
    edthora_saida->setEditMask(QStringLiteral("##:##;1;_"));

    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    transportadora.aoSair = [this](const QVariant& codigo) { CopiarTransportadora(codigo); };
    // Typing a code and choosing one share the same copy, so the carrier's details cannot depend
    // on how it was entered.
    transportadora.aoEscolher = transportadora.aoSair;
    edttransportadora = adicionarReferencia(transportadora);
    edttransportadora->descriptionEdit()->setToolTip(QStringLiteral("Razão Social / Nome da Transportadora"));
    exigirTexto(edttransportadora->codeEdit(), QStringLiteral("Transportadora da Nota Fiscal"),
                QStringLiteral("TRANSPORTADORA"));

    edtplaca = adicionarTexto(QStringLiteral("Placa"), QStringLiteral("PLACA"));
    edtuf_placa = adicionarTexto(QStringLiteral("UF"), QStringLiteral("UF_PLACA"));
    juntarNaLinha(edtplaca, edtuf_placa);
    edtnome_motorista = adicionarTexto(QStringLiteral("Nome do Motorista"), QStringLiteral("NOME_MOTORISTA"));
    edtdocumento_motorista =
        adicionarTexto(QStringLiteral("Documento Motorista"), QStringLiteral("DOCUMENTO_MOTORISTA"));
}

// Copies the carrier's name, address and documents into the invoice, so later changes to the
// registry leave the invoice as it was. A null, zero, negative or unknown code empties the carrier
// code and all eight copied columns.
void Tfrmmov_nota_fiscal_venda_embarque::CopiarTransportadora(const QVariant& codigo)
{
    if (!query1->isActive())
        return;
    std::optional<db::Query> linha;
    if (!codigo.isNull() && codigo.toInt() > 0) {
        dm->trgeral->ensureActive();
        linha.emplace(*dm->trgeral, QStringLiteral("SELECT NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, CNPJ_CPF, "
                                                   "IE_RG FROM TRANSPORTADORA WHERE EMPRESA = :EMPRESA AND "
                                                   "CADASTRO = :CADASTRO"));
        linha->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        linha->setInt(QStringLiteral("CADASTRO"), codigo.toInt());
        linha->open();
        // From here on an empty optional means "no carrier", whether the code was missing or was
        // not found in this company.
        if (linha->isEmpty())
            linha.reset();
    }
    if (!query1->isEditing())
        query1->edit();
    // Only the failed case touches the code; when the carrier is found, its code is left as the
    // field holds it.
    if (!linha)
        query1->field(QStringLiteral("TRANSPORTADORA")).setNull();
    // A null in the registry is written as null, so a carrier without IE_RG clears the one left by
    // the previous carrier.
    for (const auto& [nota, transportadora] : colunasTransportadora) {
        db::Field f = query1->field(QString::fromLatin1(nota));
        if (linha && !linha->field(QString::fromLatin1(transportadora)).isNull())
            f.setString(linha->field(QString::fromLatin1(transportadora)).asString());
        else
            f.setNull();
    }
    // The columns were written straight to the dataset, so the bound controls have to be told to
    // show them.
    dsquery->reload();
}

void Tfrmmov_nota_fiscal_venda_embarque::registroCarregado()
{
    const QString status = textoNota(QStringLiteral("STATUS"));
    lblstatus->setText(status);
}

// Checks in order: cancelled status, departure date, then the base class's own checks. The first
// failure stops the save.
bool Tfrmmov_nota_fiscal_venda_embarque::verificarCampos()
{
    // Has to come first, because the date test below reads the dataset and would miss a date still
    // held only by its control.
    dsquery->storeAll();
    const QString status = textoNota(QStringLiteral("STATUS"));
    if (EmbarqueRecusado(status)) {
        recusarStatus(status);
        return false;
    }
    if (query1->field(QStringLiteral("DATA_SAIDA")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Saída não Informado ou Inválido. Verifique..."));
        // Puts the user back on the field to correct.
        focar(edtdata_saida);
        return false;
    }
    return TelaNotaEmitida::verificarCampos();
}
