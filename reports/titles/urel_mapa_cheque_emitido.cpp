/*
 * Builds the filter screen and the five printed layouts for issued cheques, and turns the ticked
 * boxes into one SQL query. The constructor creates controls, interlocks and layouts once; when a
 * report runs, the overrides read the controls directly, with no copy of the choices kept. The
 * grouping boxes and the date combo are shared by the query's order, the choice of layout and the
 * keys of the date group, so a change in one has to be carried to the others. The aliases of the
 * SELECT are the field names that the layouts look up.
 */
#include "reports/titles/urel_mapa_cheque_emitido.h"

#include "reports/titles/layout_titulos.h"
#include "reports/titles/regras_relatorios_cheques.h"
#include "treasury/campos_tesouraria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

// Query aliases in the order of the items of cbfiltro: index 0 is the issue date, 1 the due date,
// 2 the settlement date. The date group takes its key and its heading from here, so the order of
// this array, the combo's items and the aliases in montarConsulta() must move together.
const QString ColunaDataCheque[] = {QStringLiteral("CH_EMISSAO"), QStringLiteral("CH_VENCIMENTO"),
                                    QStringLiteral("CH_BAIXA")};

} // namespace

// Creates the controls first, since the filter links, the exclusions and the signal below all take
// their pointers. The layouts are then built once for the life of the form, which is why whatever
// depends on a later choice is passed to them as a function and not as a value.
Tfrmrel_mapa_cheque_emitido::Tfrmrel_mapa_cheque_emitido(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_cheque_emitido"), QStringLiteral("Mapa dos Cheques Emitidos..."), pai)
{
    adicionarSecao(QStringLiteral("gbopcao_filtro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"));
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data"), false);
    cbfiltro = adicionarCombo(QStringLiteral("cbfiltro"), QStringLiteral("Data por"),
                              {QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Data da Baixa")},
                              DataEmissaoCheque);
    periodo = adicionarPeriodoDosMapas();
    // The period is filled when its box is ticked, not by "Limpar".
    adicionarPadrao([this] {
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    cbfiltrar_fornecedor = adicionarCaixa(QStringLiteral("cbfiltrar_fornecedor"), QStringLiteral("Fornecedor"), false);
    edtfornecedor_inicial = adicionarCodigo(QStringLiteral("fornecedor_inicial"), QStringLiteral("nome_fornecedor_inicial"),
                                            cadastros::fornecedor(), QStringLiteral("Fornecedor Inicial"));
    edtfornecedor_final = adicionarCodigo(QStringLiteral("fornecedor_final"), QStringLiteral("nome_fornecedor_final"),
                                          cadastros::fornecedor(), QStringLiteral("Fornecedor Final"));
    cbfiltrar_conta = adicionarCaixa(QStringLiteral("cbfiltrar_conta"), QStringLiteral("Conta"), false);
    edtconta_inicial = adicionarCodigo(QStringLiteral("conta_inicial"), QStringLiteral("descricao_conta_inicial"),
                                       CadastroContaCorrente(), QStringLiteral("Conta Inicial"));
    edtconta_final = adicionarCodigo(QStringLiteral("conta_final"), QStringLiteral("descricao_conta_final"),
                                     CadastroContaCorrente(), QStringLiteral("Conta Final"));
    filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa));
    // The box governs the date kind along with the two dates, and ticking it fills in the current
    // month. The kind still counts while the box is clear: the title, the sort order and the date
    // group read cbfiltro without looking at the box.
    filtroDaCaixa(cbfiltrar_data,
                  {cbfiltro, RotuloDe(cbfiltro), periodo.inicial->edit, periodo.final->edit, periodo.inicial->rotulo,
                   periodo.final->rotulo},
                  [this] { periodo.mesAtual(); });
    filtroDaCaixa(cbfiltrar_fornecedor, ControlesCodigo(edtfornecedor_inicial) + ControlesCodigo(edtfornecedor_final));
    filtroDaCaixa(cbfiltrar_conta, ControlesCodigo(edtconta_inicial) + ControlesCodigo(edtconta_final));

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cblistar_todos = adicionarCaixa(QStringLiteral("cblistar_todos"), QStringLiteral("Todos os Cheques"), true);
    cblistar_abertos = adicionarCaixa(QStringLiteral("cblistar_abertos"), QStringLiteral("Cheques Abertos"), false);
    cblistar_baixados = adicionarCaixa(QStringLiteral("cblistar_baixados"), QStringLiteral("Cheques Baixados"), false);
    excluirMutuamente({cblistar_todos, cblistar_abertos, cblistar_baixados}, false);
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_fornecedor = adicionarCaixa(QStringLiteral("cbagrupar_fornecedor"), QStringLiteral("Fornecedor"), true);
    cbagrupar_data = adicionarCaixa(QStringLiteral("cbagrupar_data"), QStringLiteral("Data"), false);
    // Code that reads these two boxes also copes with neither being ticked: the query then sorts
    // with AgrupamentoChequeEmitido::Nenhum and escolherLayout() falls back to the account layout.
    excluirMutuamente({cbagrupar_fornecedor, cbagrupar_data}, false);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem "));
    cbordem_numerica = adicionarCaixa(QStringLiteral("cbordem_numerica"), QStringLiteral("Numérica"), true);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Alfabética"), false);
    excluirMutuamente({cbordem_numerica, cbordem_alfabetica}, false);
    connect(cbfiltro, &QComboBox::currentIndexChanged, this, [this] { cbfiltroChange(); });
    // Lifts the lock that cbfiltroChange() puts on these two boxes, so a cleared form offers them
    // again without depending on the combo's signal, which Qt sends only when the index really
    // changes.
    adicionarPadrao([this] {
        cblistar_todos->setEnabled(true);
        cblistar_abertos->setEnabled(true);
    });

    // The names are the keys that escolherLayout() asks for later; the suffix "_abertos" marks the
    // variant built with semBaixa, without the settlement date. The supplier report has a single
    // layout, so it gets no such name.
    montarLayout(adicionarLayout(QStringLiteral("rl_conta")), Forma::Conta, false);
    montarLayout(adicionarLayout(QStringLiteral("rl_conta_abertos")), Forma::Conta, true);
    montarLayout(adicionarLayout(QStringLiteral("rl_fornecedor")), Forma::Fornecedor, false);
    montarLayout(adicionarLayout(QStringLiteral("rl_data")), Forma::Data, false);
    montarLayout(adicionarLayout(QStringLiteral("rl_data_abertos")), Forma::Data, true);
    // Every preview offers print, save and send.
    for (const QString& nome : {QStringLiteral("rl_conta"), QStringLiteral("rl_conta_abertos"),
                                QStringLiteral("rl_fornecedor"), QStringLiteral("rl_data"),
                                QStringLiteral("rl_data_abertos")})
        layoutRelatorio(nome)->relatorio.setPreviewSender(
            EnvioDaVisualizacao(QStringLiteral("Relatorio_Cheques_Emitidos.pdf"), [] { return TituloRelatorio; }));
    // Repeats the five names of the loop above. A new layout has to be added to both lists as well
    // as to the montarLayout() calls.
    for (const QString& nome : {QStringLiteral("rl_conta"), QStringLiteral("rl_conta_abertos"),
                                QStringLiteral("rl_fornecedor"), QStringLiteral("rl_data"),
                                QStringLiteral("rl_data_abertos")})
        layoutRelatorio(nome)->papelDoDialogo = false;
    usarBotaoFiltrar();
    definirPadroesNaCriacao(true);
    // The checks follow the fields: the company before the dates.
    definirVerificacaoNaOrdemDaTela(true);
    // Has to stay behind the building steps and in this constructor: while the base constructor
    // runs, C++ does not yet dispatch virtual calls to this class's overrides, and those overrides
    // use the controls and layouts made above.
    concluirMontagem();
    adjustSize();
}

// Keeps the listing choice consistent with the date kind. A period of settlement dates can match
// only settled cheques, so that kind ticks "Cheques Baixados" and disables the other two boxes.
// Both are enabled first, so changing back to the issue or due date releases them; the tick itself
// stays on the settled cheques until the user moves it.
void Tfrmrel_mapa_cheque_emitido::cbfiltroChange()
{
    cblistar_todos->setEnabled(true);
    cblistar_abertos->setEnabled(true);
    if (cbfiltro->currentIndex() != DataBaixaCheque)
        return;
    cblistar_baixados->setChecked(true);
    cblistar_todos->setEnabled(false);
    cblistar_abertos->setEnabled(false);
}

QString Tfrmrel_mapa_cheque_emitido::montarTitulo()
{
    const ListarChequeEmitido listar = cblistar_todos->isChecked()     ? ListarChequeEmitido::Todos
                                       : cblistar_abertos->isChecked() ? ListarChequeEmitido::Abertos
                                                                       : ListarChequeEmitido::Baixados;
    return TituloChequesEmitidos(cbfiltro->currentIndex(), listar) + periodo.inicial->texto() + QStringLiteral(" até ") +
           periodo.final->texto();
}

// Demands a code only where the filter's box is ticked; a clear box leaves its fields out of both
// this check and the query. The ranges for supplier and account need both ends. The period is not
// checked in this method.
void Tfrmrel_mapa_cheque_emitido::validarFiltros()
{
    if (cbfiltrar_empresa->isChecked())
        ExigirCodigo(edtempresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_fornecedor->isChecked()) {
        ExigirCodigo(edtfornecedor_inicial,
                     QStringLiteral("Fornecedor Inicial não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(edtfornecedor_final, QStringLiteral("Fornecedor Final não Informado. Preencha o Campo para Continuar..."));
    }
    if (cbfiltrar_conta->isChecked()) {
        ExigirCodigo(edtconta_inicial, QStringLiteral("Conta Inicial não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(edtconta_final, QStringLiteral("Conta Final não Informado. Preencha o Campo para Continuar..."));
    }
}

// Pairs each box with functions that give its SQL conditions and the lines describing it. The
// functions read the fields when they are called, so the list holds no values. It is rebuilt for
// each query.
QList<OpcaoFiltroRelatorio> Tfrmrel_mapa_cheque_emitido::opcoes() const
{
    // Builds the option for a range of codes, used for suppliers and for accounts. The inner
    // functions outlive this call, so they capture by copy: the texts arrive as references, and
    // capturing those by reference would leave the functions with dangling ones. The word final is
    // an ordinary parameter name here, as C++ reserves it only in certain declarations.
    const auto faixa = [](QCheckBox* caixa, const QString& coluna, CampoCodigoRelatorio* inicial,
                          CampoCodigoRelatorio* final, const QString& rotuloInicial, const QString& rotuloFinal) {
        return OpcaoFiltroRelatorio{
            caixa, [=] { return QList{CondicaoRelatorio::entre(coluna, inicial->valor(), final->valor())}; },
            [=] { return QList{LinhaFiltroCodigo(rotuloInicial, inicial), LinhaFiltroCodigo(rotuloFinal, final)}; },
            {}};
    };
    QList<OpcaoFiltroRelatorio> r;
    r << OpcaoCodigo(cbfiltrar_empresa, edtempresa, QStringLiteral("CH.EMPRESA"), QStringLiteral("Empresa ==>"));
    r << OpcaoPeriodo(
        cbfiltrar_data, periodo,
        [this] {
            // The last branch takes the issue date, which also covers index -1, the value
            // QComboBox gives when nothing is selected.
            const int tipo = cbfiltro->currentIndex();
            return tipo == DataVencimentoCheque ? QStringLiteral("CH.VENCIMENTO")
                   : tipo == DataBaixaCheque    ? QStringLiteral("CH.DATA_BAIXA")
                                                : QStringLiteral("CH.EMISSAO");
        },
        [this] { return cbfiltro->currentText() + QStringLiteral(" ==>"); });
    r << faixa(cbfiltrar_fornecedor, QStringLiteral("CH.FORNECEDOR"), edtfornecedor_inicial, edtfornecedor_final,
               QStringLiteral("Fornecedor Inicial ==>"), QStringLiteral("Fornecedor Final ==>"));
    r << faixa(cbfiltrar_conta, QStringLiteral("CH.CONTA"), edtconta_inicial, edtconta_final,
               QStringLiteral("Conta Inicial ==>"), QStringLiteral("Conta Final ==>"));
    r << OpcaoFiltroRelatorio{cblistar_abertos,
                              [] { return QList{CondicaoRelatorio{QStringLiteral("CH.DATA_BAIXA"),
                                                                  QStringLiteral("IS NULL"), {}}}; },
                              {}, {}};
    r << OpcaoFiltroRelatorio{cblistar_baixados,
                              [] { return QList{CondicaoRelatorio{QStringLiteral("CH.DATA_BAIXA"),
                                                                  QStringLiteral("IS NOT NULL"), {}}}; },
                              {}, {}};
    return r;
}

void Tfrmrel_mapa_cheque_emitido::montarConsulta(SqlRelatorio& sql)
{
    // The outer joins keep a cheque whose supplier or account is not found, with an empty name.
    // Both match company and code together, because a code alone could match records of several
    // companies and repeat the cheque. COALESCE matters because a NULL status compared with <>
    // gives unknown, and WHERE would then drop the row.
    sql << QStringLiteral("SELECT CH.EMPRESA CH_EMPRESA, CH.FORNECEDOR CH_FORNECEDOR, FO.NOME FO_NOME, CH.CONTA CH_CONTA,")
        << QStringLiteral("C.DESCRICAO C_DESCRICAO, CH.NUMERO CH_NUMERO, CH.NUMERO_CHEQUE CH_NUMERO_CHEQUE,")
        << QStringLiteral("CH.VENCIMENTO CH_VENCIMENTO, CH.OBSERVACAO CH_REFERENCIA, CH.DATA_BAIXA CH_BAIXA,")
        << QStringLiteral("CH.VALOR CH_VALOR, CH.EMISSAO CH_EMISSAO")
        << QStringLiteral("FROM CHEQUE_EMITIDO CH")
        << QStringLiteral("LEFT OUTER JOIN FORNECEDOR FO ON (FO.EMPRESA = CH.EMPRESA AND FO.CADASTRO = CH.FORNECEDOR)")
        << QStringLiteral("LEFT OUTER JOIN CONTA C ON (C.EMPRESA = CH.EMPRESA AND C.CADASTRO = CH.CONTA)")
        // A cheque without a status is not a cancelled one.
        << QStringLiteral(" WHERE COALESCE(CH.STATUS, '') <> 'Cancelado'");
    // The WHERE is already written at this point, and the last argument is true here, unlike in
    // the query for received cheques, which reaches this call without one.
    AplicarOpcoesFiltro(opcoes(), sql, true);
    // The company is part of a cheque's key: two companies' cheques of equal
    // numbers stay two rows.
    sql << QStringLiteral("GROUP BY CH.EMPRESA, CH.FORNECEDOR, FO.NOME, CH.CONTA, C.DESCRICAO, CH.NUMERO, "
                          "CH.NUMERO_CHEQUE,")
        << QStringLiteral("CH.VENCIMENTO, CH.OBSERVACAO, CH.DATA_BAIXA, CH.VALOR, CH.EMISSAO");
    // Tests the grouping boxes in the same order as escolherLayout(), supplier before date. The
    // sort order must suit the groups of the layout chosen there, so the two methods have to be
    // changed together.
    const AgrupamentoChequeEmitido agrupamento = cbagrupar_fornecedor->isChecked() ? AgrupamentoChequeEmitido::Fornecedor
                                                 : cbagrupar_data->isChecked()     ? AgrupamentoChequeEmitido::Data
                                                                                   : AgrupamentoChequeEmitido::Nenhum;
    sql << QStringLiteral("ORDER BY ") +
               OrdemChequesEmitidos(agrupamento, cbordem_numerica->isChecked(), cbfiltro->currentIndex())
                   .join(QStringLiteral(", "));
}

// Supplier grouping is tested first and returns at once, since its one layout serves open and
// settled cheques alike. Otherwise the name is put together: date grouping with open cheques gives
// "rl_data" + "_abertos", that is "rl_data_abertos", which must be one of the names registered in
// the constructor.
LayoutRelatorio* Tfrmrel_mapa_cheque_emitido::escolherLayout()
{
    if (cbagrupar_fornecedor->isChecked())
        return layoutRelatorio(QStringLiteral("rl_fornecedor"));
    const QString base = cbagrupar_data->isChecked() ? QStringLiteral("rl_data") : QStringLiteral("rl_conta");
    return layoutRelatorio(cblistar_abertos->isChecked() ? base + QStringLiteral("_abertos") : base);
}

// Fills one layout during construction. The shape decides the columns and the inner group;
// semBaixa matters for the account and date shapes and is ignored for the supplier one, which
// keeps its settlement column. Functions that capture this read the screen at print time.
void Tfrmrel_mapa_cheque_emitido::montarLayout(LayoutRelatorio& lr, Forma forma, bool semBaixa)
{
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const QString d = QStringLiteral(",0.00");
    // The two numbers after the format are the left edge and the width. These four columns are
    // shared by the shapes, so the columns placed between them must fit from 104, after the cheque
    // number ends at 100, up to 570.
    const ColunaTitulo numero{QStringLiteral("Número"), CampoTitulo(QStringLiteral("CH_NUMERO")), {}, 0, 45, true};
    const ColunaTitulo cheque{QStringLiteral("Cheque"), CampoTitulo(QStringLiteral("CH_NUMERO_CHEQUE")), {}, 50, 50, true};
    const ColunaTitulo valor{QStringLiteral("Valor"), CampoTitulo(QStringLiteral("CH_VALOR")), d, 632, 84, true};
    const ColunaTitulo baixa{QStringLiteral("Data Baixa"), CampoData(QStringLiteral("CH_BAIXA")), {}, 570, 58};
    std::vector<ColunaTitulo> colunas;
    if (forma == Forma::Fornecedor) {
        colunas = {numero,
                   cheque,
                   {QStringLiteral("Emissão"), CampoData(QStringLiteral("CH_EMISSAO")), {}, 104, 58},
                   {QStringLiteral("Vencimento"), CampoData(QStringLiteral("CH_VENCIMENTO")), {}, 166, 58},
                   {QStringLiteral("Referência"), CampoTitulo(QStringLiteral("CH_REFERENCIA")), {}, 228, 330},
                   baixa,
                   valor};
    } else {
        // The supplier's name starts at 376. With width 190 it ends at 566, just before the
        // settlement date at 570; with 250 it ends at 626, just before the value at 632. The value
        // column therefore stays in place in both variants.
        colunas = {numero,
                   cheque,
                   {QStringLiteral("Vencimento"), CampoData(QStringLiteral("CH_VENCIMENTO")), {}, 104, 58},
                   {QStringLiteral("Referência"), CampoTitulo(QStringLiteral("CH_REFERENCIA")), {}, 166, 160},
                   {QStringLiteral("Fornec."), CampoTitulo(QStringLiteral("CH_FORNECEDOR")), {}, 330, 42, true},
                   // Without the settlement date the name takes its room.
                   {QStringLiteral("Nome do Fornecedor"), CampoTitulo(QStringLiteral("FO_NOME")), {}, 376,
                    semBaixa ? 250.0 : 190.0}};
        if (!semBaixa)
            colunas.push_back(baixa);
        colunas.push_back(valor);
    }
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    // Accounts and suppliers are each company's own: one group per party.
    report::Group& conta = agruparPorParte(lr, QStringLiteral("conta"),
                                           {partes::conta(), QStringLiteral("CH_EMPRESA"), {QStringLiteral("CH_CONTA")},
                                            {QStringLiteral("C_DESCRICAO")}});
    // The account group is added for each shape and before the supplier or date group, which makes
    // it the outer one.
    cols.texto(conta.header, report::px(2), [](const report::Context& c) {
            return c.text(QStringLiteral("CH_CONTA")) + QStringLiteral(" - ") + c.text(QStringLiteral("C_DESCRICAO"));
        })
        .setBold();
    // Totals find their column by its heading, so this text must stay equal to the heading given
    // to the value column above.
    cols.totais(conta.footer, TextoFixo(QStringLiteral("T.O.T.A.L. C.O.N.T.A. ==>")), {QStringLiteral("Valor")});
    if (forma == Forma::Fornecedor) {
        report::Group& g = agruparPorParte(lr, QStringLiteral("fornecedor"),
                                           {partes::fornecedor(), QStringLiteral("CH_EMPRESA"),
                                            {QStringLiteral("CH_FORNECEDOR")}, {QStringLiteral("FO_NOME")}});
        cols.texto(g.header, 0, [](const report::Context& c) {
                return c.text(QStringLiteral("CH_FORNECEDOR")) + QStringLiteral(" - ") + c.text(QStringLiteral("FO_NOME"));
            })
            .setBold();
        cols.totais(g.footer, TextoFixo(QStringLiteral("T.O.T.A.L. F.O.R.N.E.C.E.D.O.R. ==>")), {QStringLiteral("Valor")});
    } else if (forma == Forma::Data) {
        // The date kind chosen when the report runs keys the group.
        report::Group& g = AdicionarGrupoEmExecucao(l, QStringLiteral("data"), [this] {
            return QStringList{ColunaDataCheque[std::clamp(cbfiltro->currentIndex(), 0, 2)]};
        });
        cols.texto(g.header, 0, [this](const report::Context& c) {
                // Uses the same clamped index as the group key, so the label and the printed date
                // belong to the column that separates the groups. QDate::toString() gives an empty
                // text for an invalid date, and the label then stands alone.
                const int tipo = std::clamp(cbfiltro->currentIndex(), 0, 2);
                static const QString rotulos[] = {QStringLiteral("Emissão: "), QStringLiteral("Vencto: "),
                                                  QStringLiteral("Baixa: ")};
                return rotulos[tipo] + DataTitulo(c, ColunaDataCheque[tipo]).toString(QStringLiteral("dd/MM/yyyy"));
            })
            .setBold();
        cols.totais(g.footer, TextoFixo(QStringLiteral("T.O.T.A.L. D.A.T.A. ==>")), {QStringLiteral("Valor")});
    }
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>")), {QStringLiteral("Valor")});
    MontarRodapePadrao(l, false);
}
