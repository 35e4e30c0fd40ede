#include "receivables/umov_recibo.h"

#include "frames/dialogos.h"
#include "frames/dialogo_texto_registro.h"
#include "frames/formularios.h"
#include "frames/maiusculas_digitadas.h"
#include "services/mensagem_programas.h"
#include "services/sistema.h"
#include "frames/relatorio_base.h"
#include "parties/campos_parte.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/preview.h"

#include <QPushButton>
#include <QToolButton>

namespace {

DeclaracaoCadastro declaracaoRecibo()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("RECIBO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("REFERENCIA");
    d.descricaoObrigatoria = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.classeConsulta = QStringLiteral("Tfrmcons_recibo");
    d.indiceNome = QStringLiteral("IDXEMISSAO_RECIBO");
    d.indiceAlternativo = QStringLiteral("IDXREFERENCIA_RECIBO");
    d.legendaLimpar = QStringLiteral("&Cancelar");
    d.campos = {QStringLiteral("CLIENTE"),    QStringLiteral("NOME_CLIENTE"), QStringLiteral("ENDERECO_CLIENTE"),
                QStringLiteral("CIDADE_CLIENTE"), QStringLiteral("ESTADO_CLIENTE"), QStringLiteral("EMISSAO"),
                QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR"),        QStringLiteral("REFERENCIA"),
                QStringLiteral("OBSERVACAO")};
    return d;
}

} // namespace

Tfrmmov_recibo::Tfrmmov_recibo(QWidget* parent)
    : TfrmReciboBase(QStringLiteral("frmmov_recibo"), QStringLiteral("Recibo à Clientes..."), declaracaoRecibo(),
                     {QStringLiteral("CLIENTE"), QStringLiteral("NOME_CLIENTE"), true, true}, parent)
{
    AbrirParametrosEmpresa();
    edtnumero = edtCadastro;
    lbCadastro->setText(QStringLiteral("Número"));
    btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    btnProcurar->setToolTip(QStringLiteral("Abre tela de consulta"));
    btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));

    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    cliente.aoSair = [this](const QVariant& c) { clienteSaiu(c); };
    cliente.aoEscolher = [this](const QVariant& c) { clienteSaiu(c); };
    edtcliente = adicionarReferencia(cliente);
    // The payer's name is the receipt's own column, typed or copied.
    edtcliente->descriptionEdit()->hide();
    edtnome_cliente =
        adicionarTexto(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME_CLIENTE"));
    edtnome_cliente->setObjectName(QStringLiteral("edtnome_cliente"));
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    edtvencimento = adicionarTexto(QStringLiteral("Vencimento"), QStringLiteral("VENCIMENTO"), ui::CharCase::Normal);
    DataDeHojeAoEntrar(*this, edtvencimento, QStringLiteral("VENCIMENTO"));
    adicionarCamposRecibo();
    // A new installation prints with the default template.
    InstalarModeloRecibo(PastaServidor);
    montar();
}

void Tfrmmov_recibo::clienteSaiu(const QVariant& codigo)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT C.NOME, C.ENDERECO, CI.NOME CIDADE, CI.ESTADO FROM CLIENTE C LEFT JOIN "
                                   "CIDADE CI ON CI.CADASTRO = C.CODIGO_CIDADE WHERE C.EMPRESA = :EMPRESA AND "
                                   "C.CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo.toInt());
    q.open();
    if (!query1->isEditing())
        query1->edit();
    const bool existe = codigo.toInt() > 0 && !q.isEmpty();
    const struct {
        const char* coluna;
        const char* origem;
    } copias[] = {{"NOME_CLIENTE", "NOME"}, {"ENDERECO_CLIENTE", "ENDERECO"}, {"CIDADE_CLIENTE", "CIDADE"},
                  {"ESTADO_CLIENTE", "ESTADO"}};
    if (!existe)
        query1->field(QStringLiteral("CLIENTE")).setNull();
    for (const auto& c : copias)
        query1->field(QLatin1String(c.coluna)).setValue(existe ? q.field(QLatin1String(c.origem)).value() : QVariant());
    tr.commit();
    dsquery->reload();
}

bool Tfrmmov_recibo::verificarCampos()
{
    dsquery->storeAll();
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("NOME_CLIENTE")).asString().trimmed(),
                              QStringLiteral("Cliente do Recibo"))) {
        FocarNaPagina(edtnome_cliente);
        return false;
    }
    const struct {
        const char* coluna;
        const char* mensagem;
        QWidget* campo;
    } datas[] = {{"EMISSAO", "Data de Emissão não Informada ou Inválida. Verifique...", edtemissao},
                 {"VENCIMENTO", "Data de Vencimento não Informada ou Inválida. Verifique...", edtvencimento}};
    for (const auto& d : datas) {
        const db::Field f = query1->field(QLatin1String(d.coluna));
        if (f.isNull() || !f.asDate().isValid()) {
            MensagemAtencao(QString::fromUtf8(d.mensagem));
            FocarNaPagina(d.campo);
            return false;
        }
    }
    return conferirValorReferencia(false);
}

QString Tfrmmov_recibo::textoPesquisaPropria() const
{
    return mmreferencia->toPlainText();
}

void Tfrmmov_recibo::imprimirRecibo(int numero)
{
    const int destino = escolherDestino();
    NumeroDocumento = numero;
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirParametrosEmpresa();
    std::optional<DadosRecibo> r;
    {
        db::Transaction tr(dm->Interbase);
        r = LerRecibo(tr, numero);
        tr.commit();
    }
    if (!r) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique a sua seleção..."));
        return;
    }
    const EmpresaRecibo empresa = EmpresaReciboAtual();
    if (ImpressaoDos == 2) {
        const int copias = PerguntarQuantidadeCopias(QStringLiteral("Desejas imprimir o Recibo do Cliente ?"));
        ImprimirReciboTexto(*r, empresa, copias, CaminhoModeloRecibo(PastaServidor), PortaImpressora1);
        return;
    }
    if (destino < 1 || destino > 3)
        return;
    ReciboCliente recibo(*r, empresa);
    SaidaRelatorio(recibo.relatorio(), destino, this);
    report::closeAllPreviews();
}
