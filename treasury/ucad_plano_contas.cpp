/*
 * Builds the chart of accounts screen, whose key is a structured text code instead of a number.
 * The constructor lays out the main fields and two tabs, and prepararTela later hides what the
 * company's parameters do not use. On saving, verificarCampos judges the code and the fixed
 * expense rule, while antesGravar brings the code of a new account to its full form. Deletion is
 * stopped by podeExcluir while accounts exist beneath the one chosen, which it finds by comparing
 * codes as ordered text.
 */
#include "treasury/ucad_plano_contas.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/plano_contas_codigo.h"
#include "treasury/uso_cadastros.h"
#include "platform/db/query.h"

#include <QFormLayout>
#include <QTabWidget>

namespace {

// Stored in TIPO and compared with it in verificarCampos, besides being a combo item and the
// default, so all these uses must share one spelling.
const QString tipoSintetico = QStringLiteral("Sintético");

DeclaracaoCadastro declaracaoPlanoContas()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PLANO_CONTAS");
    // The key is text, so its length and mask come from the shared constants for account codes,
    // and usoRegistro below passes the code on as a string rather than an integer.
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = TamanhoCodigoPlanoContas;
    d.mascaraCodigo = MascaraPlanoContas;
    d.rotuloCodigoObrigatorio = QStringLiteral("Cadastro");
    d.rotuloDescricao = QStringLiteral("Descrição do Plano de Contas");
    d.classeConsulta = QStringLiteral("Tfrmcons_plano_contas");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_PLANO_CONTAS");
    d.tamanhoRespostaAbertura = 20;
    d.tamanhoRespostaPesquisa = 20;
    d.campos = {QStringLiteral("CODIGO_REDUZIDO"),
                QStringLiteral("CODIGO_GRUPO"),
                QStringLiteral("DESCRICAO"),
                QStringLiteral("TIPO"),
                QStringLiteral("TIPO_LANCAMENTO_FINANCEIRO"),
                QStringLiteral("GASTO_FIXO_MENSAL"),
                QStringLiteral("CODIGO_CONTABILIDADE"),
                QStringLiteral("CENTRO_CUSTO"),
                QStringLiteral("DATA_INCLUSAO_ALTERACAO"),
                QStringLiteral("CODIGO_NATUREZA_CONTA"),
                QStringLiteral("NIVEL_CONTA_ANALITICA"),
                QStringLiteral("CODIGO_CONTA_ANALITICA"),
                QStringLiteral("NOME_CONTA_ANALITICA"),
                QStringLiteral("INATIVO"),
                QStringLiteral("LISTA_CONSUMO_MAPA_DESPESA"),
                QStringLiteral("LISTA_DEMONSTRATIVO_RESULTADO"),
                QStringLiteral("PERCENTUAL_DEDUCAO_DESPESA"),
                QStringLiteral("PERCENTUAL_CONSUMO_PRODUCAO"),
                QStringLiteral("PERCENTUAL_CREDITO_ICMS"),
                QStringLiteral("PERCENTUAL_CREDITO_PISCONFINS")};
    // New accounts start as synthetic, active and left out of the quarterly expense map, but
    // listed in the income statement: that flag alone starts as "2", the ticked value.
    d.padroes = {{QStringLiteral("TIPO"), tipoSintetico},
                 {QStringLiteral("INATIVO"), QStringLiteral("1")},
                 {QStringLiteral("LISTA_CONSUMO_MAPA_DESPESA"), QStringLiteral("1")},
                 {QStringLiteral("LISTA_DEMONSTRATIVO_RESULTADO"), QStringLiteral("2")}};
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return UsoPlanoContas(tr, codigo.toString());
    };
    return d;
}

} // namespace

Tfrmcad_plano_contas::Tfrmcad_plano_contas(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_plano_contas"), QStringLiteral("Cadastro do Plano de Contas..."),
                       declaracaoPlanoContas(), parent)
{
    // The company parameters are opened while the form is built, ahead of the ParametroAtivo
    // questions in prepararTela.
    AbrirParametrosEmpresa();
    // Descriptions keep the letter case typed.
    edtdescricao->setCharCase(ui::CharCase::Normal);
    edtcodigo_reduzido = adicionarTexto(QStringLiteral("Código Reduzido"), QStringLiteral("CODIGO_REDUZIDO"));
    edtcodigo_reduzido->setMaximumWidth(160);
    edtcodigo_grupo = adicionarTexto(QStringLiteral("Código de Grupo"), QStringLiteral("CODIGO_GRUPO"));
    edtcodigo_grupo->setMaximumWidth(110);
    // Text that is no whole number leaves no group.
    query1->setTextSetter(QStringLiteral("CODIGO_GRUPO"), [](db::Field, const QString& texto) -> QVariant {
        // " 12 " becomes 12 after trimming. "12a", an empty text or a number too large for an int
        // makes toInt fail, and the invalid QVariant leaves the field without a value instead of
        // storing 0.
        bool ok = false;
        const int grupo = texto.trimmed().toInt(&ok);
        return ok ? QVariant(grupo) : QVariant();
    });
    cbtipo = AdicionarCombo(*this, QStringLiteral("Nivel"), QStringLiteral("TIPO"),
                              {QStringLiteral("Analítico"), tipoSintetico});
    // The empty first item lets the user leave the account without a financial entry type.
    cbtipo_lancamento_financeiro =
        AdicionarCombo(*this, QStringLiteral("Lacto Financeiro"), QStringLiteral("TIPO_LANCAMENTO_FINANCEIRO"),
                         {QString(), QStringLiteral("Despesa"), QStringLiteral("Patrimônio"), QStringLiteral("Receita")});
    juntarNaLinha(cbtipo, cbtipo_lancamento_financeiro);

    CampoReferencia gasto;
    gasto.cadastro = cadastros::gastoFixoMensal();
    gasto.coluna = QStringLiteral("GASTO_FIXO_MENSAL");
    gasto.rotulo = QStringLiteral("Gasto Fixo");
    edtgasto_fixo_mensal = adicionarReferencia(gasto);
    edtgasto_fixo_mensal->descriptionEdit()->setObjectName(QStringLiteral("edtdescricao_gasto_fixo_mensal"));
    edtgasto_fixo_mensal->descriptionEdit()->setToolTip(QStringLiteral("Descrição do Gasto Fixo Mensal"));
    edtcontabilidade = adicionarTexto(QStringLiteral("Código Contabilidade"), QStringLiteral("CODIGO_CONTABILIDADE"));
    edtcontabilidade->setObjectName(QStringLiteral("edtcontabilidade"));
    edtcontabilidade->setMaximumWidth(110);
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO");
    centro.rotulo = QStringLiteral("Centro de Custo");
    edtcentro_custo = adicionarReferencia(centro);
    edtcentro_custo->descriptionEdit()->setObjectName(QStringLiteral("edtdescricao_centro"));
    edtcentro_custo->descriptionEdit()->setToolTip(QStringLiteral("Descrição do Centro de Custo"));

    cbinativo = AdicionarInativo(*this);
    cblista_consumo_mapa_despesa = adicionarMarcador(
        QStringLiteral("Listar consumo de Material do Plano de Contas no Mapa das Despesas Trimestrais"),
        QStringLiteral("LISTA_CONSUMO_MAPA_DESPESA"));
    cblista_consumo_mapa_despesa->setObjectName(QStringLiteral("cblista_consumo_mapa_despesa"));
    DBCheckBox1 = adicionarMarcador(QStringLiteral("Listar no demonstrativo de resultados"),
                                    QStringLiteral("LISTA_DEMONSTRATIVO_RESULTADO"));
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    // Keeps the tab bar and the tab widget out of the keyboard focus order, so the Tab key goes
    // from field to field.
    pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    pc->setFocusPolicy(Qt::NoFocus);
    formulario()->addRow(pc);
    // Call order matters from here on: adicionarEm sets the page that receives the fields added
    // next, so moving one of the calls below across the next adicionarEm would move its field to
    // another tab. PaginaTesouraria also fills tssped, which prepararTela needs.
    adicionarEm(PaginaTesouraria(pc, QStringLiteral(" &Dados Adicionais da Contabilidade (SPED FISCAL) "), tssped));
    edtdata_inclusao_alteracao =
        adicionarTexto(QStringLiteral("Inclusão / Alteração"), QStringLiteral("DATA_INCLUSAO_ALTERACAO"));
    edtdata_inclusao_alteracao->setMaximumWidth(110);
    cbcodigo_natureza_conta = AdicionarCombo(
        *this, QStringLiteral("Código da Natureza da Conta"), QStringLiteral("CODIGO_NATUREZA_CONTA"),
        {QString(), QStringLiteral("01 - Contas de Ativo"), QStringLiteral("02 - Contas de Passivo"),
         QStringLiteral("03 - Patrimônio Líquido"), QStringLiteral("04 - Contas de Resultado"),
         QStringLiteral("05 - Contas de Compensação"), QStringLiteral("09 - Outras")});
    edtnivel_conta_analitica = adicionarTexto(QStringLiteral("Nível da Conta"), QStringLiteral("NIVEL_CONTA_ANALITICA"));
    edtnivel_conta_analitica->setMaximumWidth(60);
    edtcodigo_conta_analitica =
        adicionarTexto(QStringLiteral("Cód. Conta Analítica"), QStringLiteral("CODIGO_CONTA_ANALITICA"));
    edtcodigo_conta_analitica->setEditMask(QStringLiteral("##.##.##.##.###.###;1;_"));
    edtcodigo_conta_analitica->setMaximumWidth(180);
    edtnome_conta_analitica = adicionarTexto(QStringLiteral("Nome da Conta Analítica / Grupo de Contas"),
                                             QStringLiteral("NOME_CONTA_ANALITICA"));
    // The four percentage fields that follow go to the second tab.
    adicionarEm(PaginaTesouraria(pc, QStringLiteral("&Percentuais Créditos Mapa das Despesas Trimestrais "),
                                  tspercentuais));
    edtpercentual_deducao_despesa =
        AdicionarValor(*this, QStringLiteral("% Dedução Despesa"), QStringLiteral("PERCENTUAL_DEDUCAO_DESPESA"));
    edtpercentual_deducao_despesa->setDisplayFormat(QStringLiteral("0.00"));
    edtpercentual_consumo_producao =
        AdicionarValor(*this, QStringLiteral("% Consumo Produção"), QStringLiteral("PERCENTUAL_CONSUMO_PRODUCAO"));
    edtpercentual_credito_icms =
        AdicionarValor(*this, QStringLiteral("% Crédito ICMS"), QStringLiteral("PERCENTUAL_CREDITO_ICMS"));
    edtpercentual_credito_pisconfins = AdicionarValor(*this, QStringLiteral("% Crédito PIS\\Confins"),
                                                      QStringLiteral("PERCENTUAL_CREDITO_PISCONFINS"));
    // Ends the redirection, so that a field added later goes to the main form and not to the
    // percentages tab.
    adicionarEm(nullptr);
}

// Works on widgets the constructor has created, so it must not run before that. Only visibility
// changes: values in hidden fields stay in the row.
void Tfrmcad_plano_contas::prepararTela()
{
    formulario()->setRowVisible(edtcentro_custo, ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO")));
    formulario()->setRowVisible(edtcodigo_reduzido, ParametroAtivo(QStringLiteral("USA_COD_REDUZIDO_PLANO_CONTAS")));
    const bool sped = ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL"));
    pc->setTabVisible(pc->indexOf(tssped), sped);
    // Selects a page that is visible in either case; with SPED off the first tab is hidden and the
    // percentages tab takes its place.
    pc->setCurrentWidget(sped ? tssped : tspercentuais);
}

QString Tfrmcad_plano_contas::textoPesquisaPropria() const
{
    return textoCodigo();
}

// The code is judged ahead of the base checks, so a malformed one is reported with its own message
// rather than with a general one.
bool Tfrmcad_plano_contas::verificarCampos()
{
    // Must come first: it passes what is still pending in the bound fields to the row, and the
    // checks below read the row, not the widgets.
    dsquery->storeAll();
    if (!CodigoPlanoContasValido(query1->field(declaracao().chave).asString())) {
        MensagemAtencao(MensagemCodigoPlanoContasInvalido);
        focar(edtCadastro);
        return false;
    }
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    // A fixed expense counts as filled in only when it is above zero. A synthetic account with
    // expense 3 is refused; with null or 0 it passes, and an analytic account passes with 3 as
    // well.
    const db::Field gasto = query1->field(QStringLiteral("GASTO_FIXO_MENSAL"));
    if (query1->field(QStringLiteral("TIPO")).asString().trimmed() == tipoSintetico && !gasto.isNull() &&
        gasto.asInt() > 0) {
        MensagemAtencao(QStringLiteral("Somente é permitido lançar um Gasto Fixo Mensal no Plano de Contas quando "
                                       "for Analítico. Verifique..."));
        focar(edtgasto_fixo_mensal->codeEdit());
        return false;
    }
    return true;
}

void Tfrmcad_plano_contas::antesGravar()
{
    // Codes keep their 15 characters, whichever way they reached the row.
    db::Field codigo = query1->field(declaracao().chave);
    const QString completo = CompletarCodigoPlanoContas(codigo.asString());
    // Only a new row has its code completed. The key of a stored account is left as it is, since
    // other rows may refer to it, and a code that is already complete is not written again.
    if (query1->state() == db::DatasetState::Insert && codigo.asString() != completo)
        codigo.setString(completo);
}

// Refuses the deletion while another account of the same company lies in the subtree of this one.
// The stored order of the codes expresses the hierarchy, so a range of text is enough and no
// parent column is read.
bool Tfrmcad_plano_contas::podeExcluir()
{
    // The code is completed first, so that its level and the limits of the range are worked out
    // from the same full form that new accounts are saved with.
    const QString codigo = CompletarCodigoPlanoContas(query1->field(declaracao().chave).asString());
    // Level 5 is treated as the deepest, with nothing beneath it, so the query is skipped.
    if (NivelPlanoContas(codigo) == 5)
        return true;
    // The lower bound is strict, which keeps the account itself from counting as its own child;
    // the upper bound is the last code its subtree can hold. One row settles the question, hence
    // FIRST 1.
    db::Query abaixo(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA "
                                               "AND CADASTRO > :CODIGO AND CADASTRO <= :LIMITE"));
    abaixo.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    abaixo.setString(QStringLiteral("CODIGO"), codigo);
    abaixo.setString(QStringLiteral("LIMITE"), LimiteSubarvorePlanoContas(codigo));
    abaixo.open();
    if (abaixo.isEmpty())
        return true;
    MensagemAtencao(QStringLiteral("Exclusão não permitida. Existem contas abaixo deste Plano de Contas. "
                                   "Verifique..."));
    return false;
}
