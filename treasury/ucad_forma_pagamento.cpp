/*
 * Builds the payment form screen and keeps its switches consistent with one another. The
 * declaration gives the base form the table, columns, defaults and usage lookup; the constructor
 * then binds one widget to each remaining column. Clicks and row loads both pass through the same
 * two display methods, so the screen follows the row either way. The rule tying unidentified
 * deposits to the accounting kind is applied twice, once as a question when the box is ticked and
 * again as a refusal in verificarCampos, which also compares the edited row with the stored one.
 */
#include "treasury/ucad_forma_pagamento.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/uso_cadastros.h"
#include "platform/db/query.h"

#include <QFormLayout>

namespace {

// These texts are data as well as captions: they are stored in TIPO_BAIXA and compared with it
// after trimming. Changing one would stop existing rows from matching.
const QString tipoFinanceiro = QStringLiteral("Financeiro");
const QString tipoContabil = QStringLiteral("Contábil");
const QString colunaTipoBaixa = QStringLiteral("TIPO_BAIXA");
const QString colunaCobrancaBancaria = QStringLiteral("COBRANCA_BANCARIA");
const QString colunaDepositoNaoIdentificado = QStringLiteral("DEPOSITO_NAO_IDENTIFICADO");

DeclaracaoCadastro declaracaoFormaPagamento()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("FORMA_PAGAMENTO");
    d.rotuloDescricao = QStringLiteral("Descrição da Forma de Pagamento");
    d.classeConsulta = QStringLiteral("Tfrmcons_forma_pagamento");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_FORMA_PAGAMENTO");
    d.campos = {QStringLiteral("DESCRICAO"),
                colunaTipoBaixa,
                QStringLiteral("FORMA_PAGAMENTO_ELETRONICA"),
                QStringLiteral("INTERMEDIADOR_PAGTO_ELETRONICO"),
                QStringLiteral("EMITE_RECIBO_PAGAMENTO"),
                QStringLiteral("EMITE_AVISO_LANCAMENTO_CONTABIL"),
                QStringLiteral("GERA_CHEQUE"),
                QStringLiteral("GERA_COMISSAO"),
                QStringLiteral("LIBERA_COMISSAO_VENCIMENTO"),
                colunaDepositoNaoIdentificado,
                colunaCobrancaBancaria,
                QStringLiteral("INATIVO")};
    d.padroes.insert(colunaTipoBaixa, tipoFinanceiro);
    // Each column left after the three exclusions is a yes/no flag and starts as "1", which means
    // no. The loop reads d.campos, so the list must be filled first. A new column that is not a
    // flag has to be excluded here too, or new rows would start with "1" in it.
    for (const QString& coluna : d.campos)
        if (coluna != QLatin1String("DESCRICAO") && coluna != colunaTipoBaixa &&
            coluna != QLatin1String("INTERMEDIADOR_PAGTO_ELETRONICO"))
            d.padroes.insert(coluna, QStringLiteral("1"));
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return UsoFormaPagamento(tr, codigo.toInt());
    };
    return d;
}

// The settlements made with a payment form.
QList<ReferenciaUso> baixasFormaPagamento()
{
    // Starts from the full list of references and drops two tables that name a payment form
    // without being a settlement. A form mentioned only in those two can therefore still change
    // its kind.
    QList<ReferenciaUso> baixas;
    for (const ReferenciaUso& r : ReferenciasFormaPagamento())
        if (r.tabela != QLatin1String("PARSIS") && r.tabela != QLatin1String("PROGRAMACAO_PAGAMENTO_PAGAR"))
            baixas << r;
    return baixas;
}

// Flags are stored as text: "2" is yes, and anything else, including null, an empty value and "1",
// is no.
bool sim(const QVariant& valor)
{
    return valor.toString().trimmed() == QLatin1String("2");
}

} // namespace

Tfrmcad_forma_pagamento::Tfrmcad_forma_pagamento(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_forma_pagamento"), QStringLiteral("Cadastro da Forma de Pagamento..."),
                       declaracaoFormaPagamento(), parent)
{
    cbtipo_pagamento = new ui::DataComboBox(this);
    cbtipo_pagamento->setObjectName(QStringLiteral("cbtipo_pagamento"));
    cbtipo_pagamento->setTextItems({tipoContabil, tipoFinanceiro});
    cbtipo_pagamento->bind(dsquery, colunaTipoBaixa);
    adicionarCampo(QStringLiteral("Tipo de Baixa"), cbtipo_pagamento);

    cbforma_pagamento_eletronica = adicionarMarcador(QStringLiteral("Forma de Pagamento Eletrônica"),
                                                     QStringLiteral("FORMA_PAGAMENTO_ELETRONICA"));
    cbforma_pagamento_eletronica->setObjectName(QStringLiteral("cbforma_pagamento_eletronica"));
    edtintermediador = AdicionarIntermediador(*this);
    edtintermediador->descriptionEdit()->setObjectName(QStringLiteral("edtnome_intermediador"));
    edtintermediador->descriptionEdit()->setToolTip(
        QStringLiteral("Razão Social do Intermediador da Transf. Eletrônica"));

    // Captions hold accented letters, so they are decoded as UTF-8; column and object names are
    // plain ASCII, for which Latin-1 is enough.
    const auto marcador = [this](const char* texto, const char* coluna, const char* nome) {
        ui::DataCheckBox* c = adicionarMarcador(QString::fromUtf8(texto), QString::fromLatin1(coluna));
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    cbemite_recibo_pagamento =
        marcador("Emite Recibo de Pagamento", "EMITE_RECIBO_PAGAMENTO", "cbemite_recibo_pagamento");
    cbemite_aviso_lancamento_contabil = marcador("Emite Aviso de Lançamento Contábil",
                                                 "EMITE_AVISO_LANCAMENTO_CONTABIL", "cbemite_aviso_lancamento_contabil");
    cbcheque = marcador("Gera Cheques", "GERA_CHEQUE", "cbcheque");
    cbgera_comissao = marcador("Gera Comissão", "GERA_COMISSAO", "cbgera_comissao");
    cblibera_comissao_vencimento = marcador("Libera Comissão Somente no Vencimento do Titulo",
                                            "LIBERA_COMISSAO_VENCIMENTO", "cblibera_comissao_vencimento");
    cbdeposito_nao_identificado =
        marcador("Depósito Não Identificado", "DEPOSITO_NAO_IDENTIFICADO", "cbdeposito_nao_identificado");
    DBCheckBox1 = marcador("Cobrança Bancária", "COBRANCA_BANCARIA", "DBCheckBox1");
    cbinativo = AdicionarInativo(*this);

    // clicked is emitted for user actions and not when code sets the check state, so loading a row
    // does not reach these two handlers; registroCarregado makes the same calls for that case.
    connect(cbforma_pagamento_eletronica, &QCheckBox::clicked, this, [this] { mostrarIntermediador(); });
    connect(cbgera_comissao, &QCheckBox::clicked, this, [this] { habilitarLiberaComissao(); });
    connect(cbdeposito_nao_identificado, &ui::DataCheckBox::changedByUser, this,
            [this] { depositoNaoIdentificadoMarcado(); });
    // Gives both dependent fields a state that matches the boxes before a click or a row load has
    // adjusted them.
    mostrarIntermediador();
    habilitarLiberaComissao();
}

// Changes visibility only. An intermediary code already in the row stays there when the box is
// unticked.
void Tfrmcad_forma_pagamento::mostrarIntermediador()
{
    formulario()->setRowVisible(edtintermediador, cbforma_pagamento_eletronica->isChecked());
}

// The option refines commission generation, so it is greyed out without it; its own value is not
// altered here.
void Tfrmcad_forma_pagamento::habilitarLiberaComissao()
{
    cblibera_comissao_vencimento->setEnabled(cbgera_comissao->isChecked());
}

void Tfrmcad_forma_pagamento::registroCarregado()
{
    // The pointer is null until the constructor creates the box, and mostrarIntermediador
    // dereferences it.
    if (!cbforma_pagamento_eletronica)
        return;
    mostrarIntermediador();
    habilitarLiberaComissao();
}

// Asks only when the box has just been ticked on a "Financeiro" form. Accepting changes the kind
// to "Contábil"; declining puts the flag back to "1", so either answer leaves the row in a state
// verificarCampos accepts for this rule.
void Tfrmcad_forma_pagamento::depositoNaoIdentificadoMarcado()
{
    if (!cbdeposito_nao_identificado->isChecked() ||
        query1->field(colunaTipoBaixa).asString().trimmed() != tipoFinanceiro)
        return;
    // The money of an unidentified deposit entered the account with the
    // deposit: a settlement consuming it must move none.
    if (Confirmar(QStringLiteral("Para a Forma de Pagamento ser do Tipo \"Depósito Não Identificado\"\n"
                                 "a mesma deve ser do Tipo de Baixa \"Contábil\". Deseja Alterar o Tipo da Baixa?")))
        query1->field(colunaTipoBaixa).setString(tipoContabil);
    else
        query1->field(colunaDepositoNaoIdentificado).setString(QStringLiteral("1"));
}

// Compares the row being edited with the one in the database. For example, stored "Financeiro"
// with collection "1" against edited "Contábil" with "1" sets mudouTipo, and the result then
// depends on whether a settlement uses the code. Inserts return false at once, as a new form has
// no stored row to differ from.
bool Tfrmcad_forma_pagamento::tipoBaixaAlteradoComBaixas()
{
    if (query1->state() != db::DatasetState::Edit)
        return false;
    const QVariant codigo = query1->field(declaracao().chave).value();
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
    // query1 already holds the user's edits, so the earlier values have to be read again from the
    // table.
    db::Query gravada(tr, QStringLiteral("SELECT TIPO_BAIXA, COBRANCA_BANCARIA FROM FORMA_PAGAMENTO "
                                         "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    gravada.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    gravada.setValue(QStringLiteral("CADASTRO"), codigo);
    gravada.open();
    if (gravada.isEmpty())
        return false;
    const bool mudouTipo = gravada.field(0).asString().trimmed() !=
                           query1->field(colunaTipoBaixa).asString().trimmed();
    // Both sides go through sim, so a stored null against an edited "1" is no change, while "1"
    // against "2" is one. The bank collection flag is frozen together with the kind.
    const bool mudouCobranca = sim(gravada.field(1).value()) != sim(query1->field(colunaCobrancaBancaria).value());
    if (!mudouTipo && !mudouCobranca)
        return false;
    // The settlement tables are searched last, and only after a real change, so ordinary edits
    // skip that lookup.
    return !TabelasQueUsam(tr, baixasFormaPagamento(), codigo).isEmpty();
}

// Checks run from the cheapest to the one that queries the database, and the first failure shows
// its message, moves the focus and stops the save.
bool Tfrmcad_forma_pagamento::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    if (sim(query1->field(QStringLiteral("FORMA_PAGAMENTO_ELETRONICA")).value())) {
        const db::Field intermediador = query1->field(QStringLiteral("INTERMEDIADOR_PAGTO_ELETRONICO"));
        // CampoTextoObrigatorio returns true when the text is missing, so true is the failing case
        // here.
        if (CampoTextoObrigatorio(intermediador.asString(),
                                  QStringLiteral("Intermediador da Forma de Pagamento Eletrônica"))) {
            focar(edtintermediador->codeEdit());
            return false;
        }
    }
    // Needed besides the question asked on ticking: the user can tick the box under "Contábil" and
    // then switch the combo back to "Financeiro", which asks nothing.
    if (sim(query1->field(colunaDepositoNaoIdentificado).value()) &&
        query1->field(colunaTipoBaixa).asString().trimmed() == tipoFinanceiro) {
        MensagemAtencao(QStringLiteral("Para a Forma de Pagamento ser do Tipo \"Depósito Não Identificado\"\n"
                                       "a mesma deve ser do Tipo de Baixa \"Contábil\". Verifique..."));
        focar(cbtipo_pagamento);
        return false;
    }
    if (tipoBaixaAlteradoComBaixas()) {
        MensagemAtencao(QStringLiteral("A Forma de Pagamento já possui baixas lançadas. "
                                       "Impossível alterar o Tipo de Baixa."));
        focar(cbtipo_pagamento);
        return false;
    }
    return true;
}
