/*
 * Sets up a report on supplier advances: the constructor builds the filter form and two ready-made
 * page layouts, and the overridden methods supply the title, the input checks, the SQL and the
 * choice of layout. Filters are described once in opcoes(), which ties each check box to its SQL
 * condition and to the lines that show it in print, and montarConsulta() applies that list to the
 * query. The cbagrupar box is read by both montarConsulta() and escolherLayout(), so the row order
 * and the chosen layout agree. Column names in the SELECT, the filter options and the layouts must
 * be kept in step by hand.
 */
#include "reports/titles/urel_mapa_adiantamento_fornecedores.h"

#include "reports/titles/layout_titulos.h"
#include "frames/relatorio_filtros.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

// Lookup description over the CONTA table, shared by the advance account and the deposit account.
// A restriction that suits only one of them has to be added to that field after it is created, not
// here.
CadastroCodigo contaAdiantamentoFornecedores()
{
    return {QStringLiteral("CONTA"), QStringLiteral("CADASTRO"), QStringLiteral("DESCRICAO"), true,
            QStringLiteral("Tfrmcons_conta_corrente"), QStringLiteral("IDXDESCRICAO_CONTA"), QString(), true,
            QStringLiteral("Tfrmcad_conta_corrente")};
}

// "Conta Adiantamento ==>" / code / nothing beside it.
OpcaoFiltroRelatorio opcaoContaAdiantamento(QCheckBox* caixa, CampoCodigoRelatorio* campo, const QString& coluna,
                                            const QString& rotulo)
{
    OpcaoFiltroRelatorio o = OpcaoCodigo(caixa, campo, coluna, rotulo);
    // Only the printed line is replaced; the SQL condition stays as OpcaoCodigo made it. The
    // lambda keeps the field pointer and reads the text when it is called, so the field must
    // outlive the option. The third part stays empty so that no description is printed next to the
    // code.
    o.linhas = [campo, rotulo] { return QList{LinhaFiltroRelatorio{rotulo, campo->edit->text().trimmed(), QString()}}; };
    return o;
}

} // namespace

Tfrmrel_mapa_adiantamento_fornecedores::Tfrmrel_mapa_adiantamento_fornecedores(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_adiantamento_fornecedores"),
                     QStringLiteral("Mapa dos Adiantamentos de Fornecedores..."), pai)
{
    adicionarSecao(QStringLiteral("gbopcao_filtro"), QStringLiteral(" Opções de Filtro:  "));
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data"), false);
    periodo = adicionarPeriodoDosMapas();
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"));
    cbfiltrar_fornecedor = adicionarCaixa(QStringLiteral("cbfiltrar_fornecedor"), QStringLiteral("Fornecedor"), false);
    edtfornecedor = adicionarCodigo(QStringLiteral("fornecedor"), QStringLiteral("nome_fornecedor"),
                                    cadastros::fornecedor(), QStringLiteral("Fornecedor Inicial"));
    edtfornecedor_final = adicionarCodigo(QStringLiteral("fornecedor_final"), QStringLiteral("nome_fornecedor_final"),
                                          cadastros::fornecedor(), QStringLiteral("Fornecedor Final"));
    cbfiltrar_conta_adiantamento = adicionarCaixa(QStringLiteral("cbfiltrar_conta_adiantamento"),
                                                  QStringLiteral("Conta Adiantamento"), false);
    edtconta_adiantamento = adicionarCodigo(QStringLiteral("conta_adiantamento"),
                                            QStringLiteral("descricao_conta_adiantamento"),
                                            contaAdiantamentoFornecedores(), QStringLiteral("Conta Adiantamento"));
    // The advance account's lookup offers the supplier-advance accounts only.
    edtconta_adiantamento->filtroPesquisa.condicoes
        << CondicaoPesquisa{QStringLiteral("TIPO_CONTA"), QStringLiteral("="), QStringLiteral("Adiantamento Fornecedor")};
    // Uses the same lookup as the advance account but gets no TIPO_CONTA condition, so this form
    // does not narrow the deposit account by type.
    cbfiltrar_conta_deposito = adicionarCaixa(QStringLiteral("cbfiltrar_conta_deposito"), QStringLiteral("Conta Deposito"),
                                              false);
    edtconta_deposito = adicionarCodigo(QStringLiteral("conta_deposito"), QStringLiteral("descricao_conta_deposito"),
                                        contaAdiantamentoFornecedores(), QStringLiteral("Conta Deposito"));
    // The wiring takes pointers to the edits and labels, so it has to come after the fields are
    // created. The date filter alone passes a callback, which sets the period through mesAtual().
    filtroDaCaixa(cbfiltrar_data, {periodo.inicial->edit, periodo.final->edit, periodo.inicial->rotulo,
                                   periodo.final->rotulo},
                  [this] { periodo.mesAtual(); });
    filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa));
    // One box governs both ends of the supplier range, so the controls of the two fields are
    // joined into a single list.
    filtroDaCaixa(cbfiltrar_fornecedor, ControlesCodigo(edtfornecedor) + ControlesCodigo(edtfornecedor_final));
    filtroDaCaixa(cbfiltrar_conta_adiantamento, ControlesCodigo(edtconta_adiantamento));
    filtroDaCaixa(cbfiltrar_conta_deposito, ControlesCodigo(edtconta_deposito));
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar:  "));
    // This box is not a filter: it has no entry in opcoes() and adds no condition. It changes only
    // the sort order and the layout.
    cbagrupar = adicionarCaixa(QStringLiteral("cbagrupar"), QStringLiteral("Fornecedor"), false);
    // Both layouts are built up front, whatever cbagrupar holds, because the user can still change
    // the box afterwards. The two names are repeated in the loop below and in escolherLayout(), so
    // a rename must reach all three places.
    montarLayout(adicionarLayout(QStringLiteral("rl")), false);
    montarLayout(adicionarLayout(QStringLiteral("rl_fornecedor")), true);
    for (const QString& nome : {QStringLiteral("rl"), QStringLiteral("rl_fornecedor")}) {
        layoutRelatorio(nome)->imprimeAposConfigurar = false;
        layoutRelatorio(nome)->papelDoDialogo = false;
    }
    definirTextoNoDestino(false);
    definirEmailNoDestino(true);
    usarBotaoFiltrar();
    definirPadroesNaCriacao(true);
    concluirMontagem();
    // Comes last so that the size is worked out with all the sections and fields already on the
    // form.
    adjustSize();
}

// The date filter is the only one that shows in the title; with its box ticked the text ends in
// "de", the initial date, "até" and the final date.
QString Tfrmrel_mapa_adiantamento_fornecedores::montarTitulo()
{
    QString titulo = QStringLiteral("Mapa dos Adiantamentos de Fornecedores");
    if (cbfiltrar_data->isChecked())
        titulo += QStringLiteral(" de ") + periodo.inicial->texto() + QStringLiteral(" até ") + periodo.final->texto();
    return titulo;
}

// A code is demanded only where its box is ticked, so an empty field under an unticked box passes.
// The checks follow the order of the fields on the form. The period is not checked here.
void Tfrmrel_mapa_adiantamento_fornecedores::validarFiltros()
{
    if (cbfiltrar_empresa->isChecked())
        ExigirCodigo(edtempresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
    // Both ends are required because opcoes() builds a single between condition from the two
    // values.
    if (cbfiltrar_fornecedor->isChecked()) {
        ExigirCodigo(edtfornecedor, QStringLiteral("Fornecedor Inicial não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(edtfornecedor_final,
                     QStringLiteral("Fornecedor Final não Informado. Preencha o Campo para Continuar..."));
    }
    if (cbfiltrar_conta_adiantamento->isChecked())
        ExigirCodigo(edtconta_adiantamento,
                     QStringLiteral("Conta Adiantamento não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_conta_deposito->isChecked())
        ExigirCodigo(edtconta_deposito, QStringLiteral("Conta Deposito não Informado. Preencha o Campo para Continuar..."));
}

// Makes a new list on each call. The columns carry the prefix A, which must remain the alias of
// ADIANTAMENTO_PAGAMENTO in montarConsulta(). The company comes first here, although the form
// shows the date first.
QList<OpcaoFiltroRelatorio> Tfrmrel_mapa_adiantamento_fornecedores::opcoes() const
{
    QList<OpcaoFiltroRelatorio> r;
    r << OpcaoCodigo(cbfiltrar_empresa, edtempresa, QStringLiteral("A.EMPRESA"), QStringLiteral("Empresa ==>"));
    r << OpcaoPeriodo(cbfiltrar_data, periodo, [] { return QStringLiteral("A.DATA"); },
                      [] { return QStringLiteral("Data ==>"); });
    // Written out in full because this filter spans two fields: it yields one condition but two
    // printed lines, one for each end of the range. Both lambdas read the fields when called, not
    // when the list is built.
    r << OpcaoFiltroRelatorio{cbfiltrar_fornecedor,
                              [this] {
                                  return QList{CondicaoRelatorio::entre(QStringLiteral("A.FORNECEDOR"),
                                                                        edtfornecedor->valor(),
                                                                        edtfornecedor_final->valor())};
                              },
                              [this] {
                                  return QList{LinhaFiltroCodigo(QStringLiteral("Fornecedor Inicial ==>"), edtfornecedor),
                                               LinhaFiltroCodigo(QStringLiteral("Fornecedor Final ==>"),
                                                                 edtfornecedor_final)};
                              },
                              {}};
    r << opcaoContaAdiantamento(cbfiltrar_conta_adiantamento, edtconta_adiantamento,
                                QStringLiteral("A.CONTA_ADIANTAMENTO"), QStringLiteral("Conta Adiantamento ==>"));
    r << opcaoContaAdiantamento(cbfiltrar_conta_deposito, edtconta_deposito, QStringLiteral("A.CONTA_DEPOSITO"),
                                QStringLiteral("Conta Depósito ==>"));
    return r;
}

// The outer joins keep an advance even when its supplier or account has no matching record. Each
// join also matches EMPRESA: if supplier 12 existed in companies 1 and 2, joining on the code
// alone would return the advance twice and double its value in the totals. CONTA is joined twice,
// as CA and CD, since one advance refers to two accounts.
void Tfrmrel_mapa_adiantamento_fornecedores::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT A.EMPRESA, A.NUMERO, A.DATA, A.FORNECEDOR, F.NOME, A.CONTA_ADIANTAMENTO,")
        << QStringLiteral("CA.DESCRICAO DESCRICAO_CONTA_ADIANTAMENTO, A.CONTA_DEPOSITO,")
        << QStringLiteral("CD.DESCRICAO DESCRICAO_CONTA_DEPOSITO, A.HISTORICO, A.VALOR, A.STATUS")
        << QStringLiteral("FROM ADIANTAMENTO_PAGAMENTO A")
        << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON(F.EMPRESA = A.EMPRESA AND F.CADASTRO = A.FORNECEDOR)")
        << QStringLiteral("LEFT OUTER JOIN CONTA CA ON(CA.EMPRESA = A.EMPRESA AND CA.CADASTRO = A.CONTA_ADIANTAMENTO)")
        << QStringLiteral("LEFT OUTER JOIN CONTA CD ON(CD.EMPRESA = A.EMPRESA AND CD.CADASTRO = A.CONTA_DEPOSITO)");
    // The conditions must go in between the joins and the ORDER BY, as SQL accepts no WHERE after
    // the sort.
    AplicarOpcoesFiltro(opcoes(), sql);
    // Every advance is one row; the supplier layout needs them by supplier.
    sql << (cbagrupar->isChecked() ? QStringLiteral("ORDER BY A.FORNECEDOR, A.DATA, A.EMPRESA, A.NUMERO")
                                   : QStringLiteral("ORDER BY A.DATA, A.EMPRESA, A.NUMERO"));
}

// Tests the same box as the ORDER BY in montarConsulta(). Choosing the supplier layout for rows
// sorted by date would scatter one supplier's advances through the report.
LayoutRelatorio* Tfrmrel_mapa_adiantamento_fornecedores::escolherLayout()
{
    return layoutRelatorio(cbagrupar->isChecked() ? QStringLiteral("rl_fornecedor") : QStringLiteral("rl"));
}

// Fills the layout in place; porFornecedor decides the page orientation, the set of columns and
// whether there is a supplier group. The page header, filter band, general total and footer are
// common to both forms.
void Tfrmrel_mapa_adiantamento_fornecedores::montarLayout(LayoutRelatorio& lr, bool porFornecedor)
{
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = porFornecedor ? QPageLayout::Portrait : QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const QString d = QStringLiteral(",0.00");
    // Landscape: about 1040 pixels across.
    std::vector<ColunaTitulo> colunas;
    // The two numbers in each entry are the left position and the width. Número takes 0 to 45 and
    // the next column starts at 50; in landscape Valor ends at 958 + 80 = 1038, just inside the
    // width noted above. The portrait set ends at 594 + 90 = 684, which is why it leaves out
    // Histórico; the supplier's code and name move to the group header.
    if (!porFornecedor)
        colunas = {{QStringLiteral("Número"), CampoTitulo(QStringLiteral("NUMERO")), {}, 0, 45, true},
                   {QStringLiteral("Fornec."), CampoTitulo(QStringLiteral("FORNECEDOR")), {}, 50, 45, true},
                   {QStringLiteral("Nome do Fornecedor"), CampoTitulo(QStringLiteral("NOME")), {}, 100, 170},
                   {QStringLiteral("Data"), CampoData(QStringLiteral("DATA")), {}, 275, 58},
                   {QStringLiteral("Conta Adian."), CampoTitulo(QStringLiteral("CONTA_ADIANTAMENTO")), {}, 336, 55, true},
                   {QStringLiteral("Desc. Conta Adian."), CampoTitulo(QStringLiteral("DESCRICAO_CONTA_ADIANTAMENTO")), {},
                    396, 130},
                   {QStringLiteral("Conta Depósito"), CampoTitulo(QStringLiteral("CONTA_DEPOSITO")), {}, 530, 65, true},
                   {QStringLiteral("Desc. Conta Depósito"), CampoTitulo(QStringLiteral("DESCRICAO_CONTA_DEPOSITO")), {},
                    600, 130},
                   {QStringLiteral("Histórico"), CampoTitulo(QStringLiteral("HISTORICO")), {}, 735, 160},
                   {QStringLiteral("Status"), CampoTitulo(QStringLiteral("STATUS")), {}, 900, 55},
                   {QStringLiteral("Valor"), CampoTitulo(QStringLiteral("VALOR")), d, 958, 80, true}};
    else
        colunas = {{QStringLiteral("Número"), CampoTitulo(QStringLiteral("NUMERO")), {}, 0, 45, true},
                   {QStringLiteral("Data"), CampoData(QStringLiteral("DATA")), {}, 50, 58},
                   {QStringLiteral("Conta Adian."), CampoTitulo(QStringLiteral("CONTA_ADIANTAMENTO")), {}, 112, 55, true},
                   {QStringLiteral("Desc. Conta Adian."), CampoTitulo(QStringLiteral("DESCRICAO_CONTA_ADIANTAMENTO")), {},
                    172, 140},
                   {QStringLiteral("Conta Depósito"), CampoTitulo(QStringLiteral("CONTA_DEPOSITO")), {}, 316, 65, true},
                   {QStringLiteral("Desc. Conta Depósito"), CampoTitulo(QStringLiteral("DESCRICAO_CONTA_DEPOSITO")), {},
                    386, 140},
                   {QStringLiteral("Status"), CampoTitulo(QStringLiteral("STATUS")), {}, 530, 60},
                   {QStringLiteral("Valor"), CampoTitulo(QStringLiteral("VALOR")), d, 594, 90, true}};
    // Headings, detail rows and totals all come from this one object, so a column moved in the
    // list above moves in each of them. Totals pick their column by its heading, "Valor", so
    // changing that heading means changing the totals calls as well.
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    if (porFornecedor) {
        // Suppliers are each company's own: one group per party, whichever
        // companies the advances come from.
        report::Group& g = agruparPorParte(lr, QStringLiteral("fornecedor"),
                                           {partes::fornecedor(), QStringLiteral("EMPRESA"),
                                            {QStringLiteral("FORNECEDOR")}, {}});
        // Prints the code and name together, such as "12 - Name", once for the group instead of on
        // each row.
        cols.texto(g.header, 0, [](const report::Context& c) {
                return c.text(QStringLiteral("FORNECEDOR")) + QStringLiteral(" - ") + c.text(QStringLiteral("NOME"));
            })
            .setBold();
        cols.totais(g.footer, TextoFixo(QStringLiteral("T.O.T.A.L. F.O.R.N.E.C.E.D.O.R. ==>")), {QStringLiteral("Valor")});
    }
    // Stands outside the condition, so both layouts end with it. With advances of 100 and 50 for
    // one supplier and 30 for another, the supplier layout shows 150 and 30 in the group footers
    // and 180 here.
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>")), {QStringLiteral("Valor")});
    MontarRodapePadrao(l);
}
