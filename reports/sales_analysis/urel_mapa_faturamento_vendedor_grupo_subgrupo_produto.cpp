/*
 * Sums billed invoice items per product under up to three nested levels, representative, group and
 * subgroup, and either prints them or writes them to a CSV file. The filter boxes drive each other
 * through toggled handlers that end in mostrarFiltros(), and the same boxes decide what
 * validarFiltros() checks and which conditions montarConsulta() adds. The grouping boxes shape the
 * query and, while printing, the bands of the single layout, so query and layout must read them
 * alike. GerarArquivoCsv() goes through PrepararRelatorio() and then walks query1, the same rows
 * the report uses.
 */
#include "reports/sales_analysis/urel_mapa_faturamento_vendedor_grupo_subgrupo_produto.h"

#include "frames/arquivo_csv.h"
#include "frames/cadastro_produto.h"
#include "frames/relatorio_filtros.h"
#include "invoice/status_relatorio_nota.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto::Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto(
    QWidget* pai)
    : TRelatorioNotasBase(QStringLiteral("frmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto"),
                          QStringLiteral("Mapa do Faturamento por Representante, Grupo e Subgrupo dos Produtos..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    adicionarEmpresaMarcada();
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data"), true);
    periodo = adicionarPeriodo();
    periodo.inicial->mensagemInvalida = QStringLiteral("Data inicial não informada ou inválida. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data final não informada ou inválida. Verifique...");
    // The period always applies: unticking ticks it again.
    connect(cbfiltrar_data, &QCheckBox::toggled, this, [this](bool marcado) {
        // Ticking the box again raises toggled a second time, now with true, so the handler does
        // not loop.
        if (!marcado)
            cbfiltrar_data->setChecked(true);
    });
    cbfiltrar_representante =
        adicionarCaixa(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"), true);
    representantes = adicionarFaixaCodigos(QStringLiteral("vendedor"), QStringLiteral("nome_vendedor"),
                                           cadastros::representanteVenda(),
                                           {QStringLiteral("Representante Inicial"), QStringLiteral("Representante Final")});
    cbfiltrar_grupo = adicionarCaixa(QStringLiteral("cbfiltrar_grupo"), QStringLiteral("Grupo"), true);
    grupos = adicionarFaixaCodigos(QStringLiteral("cadastro"), QStringLiteral("descricao_cadastro"),
                                   cadastros::grupoProduto(), {QStringLiteral("Grupo Inicial"), QStringLiteral("Grupo Final")});
    cbfiltrar_subgrupo = adicionarCaixa(QStringLiteral("cbfiltrar_subgrupo"), QStringLiteral("Sub Grupo"), false);
    subgrupos.inicial = adicionarCodigo(QStringLiteral("subgrupo_inicial"), QStringLiteral("descricao_subgrupo_inicial"),
                                        cadastros::subgrupoProduto(), QStringLiteral("Sub Grupo Inicial"));
    subgrupos.final = adicionarCodigo(QStringLiteral("subgrupo_final"), QStringLiteral("descricao_subgrupo_final"),
                                      cadastros::subgrupoProduto(), QStringLiteral("Sub Grupo Final"));
    // Subgroups within the first group row's group; chosen over every group, the group follows.
    for (CampoCodigoRelatorio* c : {subgrupos.inicial, subgrupos.final}) {
        c->colunaPai = QStringLiteral("GRUPO");
        // The parent group is read at each call instead of being stored, so a later change of the
        // first group field is seen. A code with no name beside it counts as 0, that is, no group
        // chosen yet.
        c->pai = [this] { return grupos.inicial->nome->text().isEmpty() ? 0 : grupos.inicial->valor(); };
        c->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
        c->aoEscolherPai = [this](int g) { grupos.inicial->buscar(g); };
    }
    cbfiltrar_produto = adicionarCaixa(QStringLiteral("cbfiltrar_produto"), QStringLiteral("Produto"), false);
    produtos.inicial = adicionarCodigoMantido(QStringLiteral("produto_inicial"), QStringLiteral("descricao_produto_inicial"),
                                              cadastros::produto(), QStringLiteral("Produto Inicial"));
    produtos.final = adicionarCodigoMantido(QStringLiteral("produto_final"), QStringLiteral("descricao_produto_final"),
                                            cadastros::produto(), QStringLiteral("Produto Final"));
    // Collects the grouping and order controls as they are created, for colunaDireita() to place
    // once the screen is assembled.
    QList<QWidget*> direita;
    direita << adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_representante =
        adicionarCaixa(QStringLiteral("cbagrupar_representante"), QStringLiteral("Representante"), true);
    cbagrupar_grupo = adicionarCaixa(QStringLiteral("cbagrupar_grupo"), QStringLiteral("Grupo"), true);
    cbagrupar_subgrupo = adicionarCaixa(QStringLiteral("cbagrupar_subgrupo"), QStringLiteral("Sub-Grupo"), true);
    // Ticked when the screen opens; "Limpar" leaves the levels as chosen.
    manterNoLimpar({cbagrupar_representante, cbagrupar_grupo, cbagrupar_subgrupo});
    // A subgroup code has meaning only inside its group: subgroup 3 of group 1 is not subgroup 3
    // of group 2. Switching the group level off therefore clears and locks the subgroup level, and
    // switching it on ticks and frees it again.
    connect(cbagrupar_grupo, &QCheckBox::toggled, this, [this](bool marcado) {
        cbagrupar_subgrupo->setChecked(marcado);
        cbagrupar_subgrupo->setEnabled(marcado);
    });
    direita << cbagrupar_representante << cbagrupar_grupo << cbagrupar_subgrupo
            << adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem "));
    cbordem_numerica = adicionarCaixa(QStringLiteral("cbordem_numerica"), QStringLiteral("Numérica"), true);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Alfabética"), false);
    excluirMutuamente({cbordem_numerica, cbordem_alfabetica}, false);
    direita << cbordem_numerica << cbordem_alfabetica;

    // Group, subgroup and product filters exclude one another as the boxes say.
    connect(cbfiltrar_grupo, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado)
            cbfiltrar_produto->setChecked(false);
        else
            cbfiltrar_subgrupo->setChecked(false);
        mostrarFiltros();
    });
    connect(cbfiltrar_subgrupo, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado) {
            cbfiltrar_grupo->setChecked(true);
            cbfiltrar_produto->setChecked(false);
        }
        // The fields are shown before the focus moves, so that it lands on a visible edit.
        mostrarFiltros();
        if (marcado)
            subgrupos.inicial->edit->setFocus();
    });
    connect(cbfiltrar_produto, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado) {
            cbfiltrar_grupo->setChecked(false);
            cbfiltrar_subgrupo->setChecked(false);
        }
        mostrarFiltros();
        if (marcado)
            produtos.inicial->edit->setFocus();
    });
    // These two boxes stand apart from the others: toggling them changes only which fields are
    // visible.
    for (QCheckBox* c : {cbfiltrar_empresa, cbfiltrar_representante})
        connect(c, &QCheckBox::toggled, this, [this] { mostrarFiltros(); });
    // The grouping boxes are missing from these defaults because their state is kept. The group is
    // ticked before the subgroup and product are cleared, which agrees with the handlers above, so
    // no handler undoes an earlier line.
    adicionarPadrao([this] {
        cbfiltrar_empresa->setChecked(true);
        cbfiltrar_data->setChecked(true);
        cbfiltrar_representante->setChecked(true);
        cbfiltrar_grupo->setChecked(true);
        cbfiltrar_subgrupo->setChecked(false);
        cbfiltrar_produto->setChecked(false);
        cbordem_numerica->setChecked(true);
        for (CampoCodigoRelatorio* c : {subgrupos.inicial, subgrupos.final})
            c->definir(QString(), QString());
        // Called outright because a box that already had its default value raises no signal, and
        // the fields would then not be refreshed.
        mostrarFiltros();
        edtempresa->edit->setFocus();
    });
    usarBotaoFiltrar(false);
    btngerar_arquivo_csv = new QPushButton(QStringLiteral("Gerar arquivo CSV"), this);
    btngerar_arquivo_csv->setObjectName(QStringLiteral("btngerar_arquivo_csv"));
    adicionarBotao(btngerar_arquivo_csv, [this] {
        const QString escolhido = ui::getSaveFileName(this, QStringLiteral("Salvar arquivo CSV"),
                                                      QStringLiteral("FATURAMENTO_REPRESENTANTE_GRUPO_PRODUTO.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
        // With no file chosen, nothing is queried or written.
        if (!escolhido.isEmpty())
            GerarArquivoCsv(escolhido);
    });
    definirTextoNoDestino(false);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("rl"));
    ListagemNotas d;
    d.faixaFiltros = true;
    // The five value columns share width and alignment and differ in title, field, position and
    // mask. They start 74 apart, 338, 412, 486, 560 and 634, which leaves 4 between one column of
    // 70 and the next.
    const auto valor = [](const char* titulo, const char* campo, double x, const char* mascara) {
        return ColunaNotas{QString::fromUtf8(titulo), {}, QString::fromLatin1(campo), x, 70, Qt::AlignRight,
                           QString::fromLatin1(mascara)};
    };
    d.colunas << ColunaNotas{QStringLiteral("Produto"), {}, QStringLiteral("PRODUTO"), 0, 50, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Descrição do Produto"), {}, QStringLiteral("DESCRICAO"), 56, 250}
              << ColunaNotas{QStringLiteral("UN"), {}, QStringLiteral("UNIDADE"), 310, 24}
              << valor("Quantidade", "QUANTIDADE", 338, ",0.000") << valor("Volume", "VOLUME", 412, ",0.000")
              << valor("IPI", "VALOR_IPI", 486, ",0.00") << valor("Icms", "VALOR_ICMS", 560, ",0.00")
              << valor("Total", "TOTAL", 634, ",0.00");
    const QStringList somas{QStringLiteral("QUANTIDADE"), QStringLiteral("VOLUME"), QStringLiteral("VALOR_IPI"),
                            QStringLiteral("VALOR_ICMS"), QStringLiteral("TOTAL")};
    // Builds one break level. It may hold somas by reference because it is used only inside this
    // constructor.
    const auto nivel = [&somas](const char* nome, const QStringList& chaves, const char* codigo, const char* descricao,
                                const char* rotulo) {
        QuebraNotas q;
        q.nome = QString::fromLatin1(nome);
        q.chaves = chaves;
        const QString c = QString::fromLatin1(codigo), t = QString::fromLatin1(descricao);
        // This callback and the footer's run at print time, long after the constructor's locals
        // are gone, so they copy their strings instead of referring to them.
        q.cabecalho = [c, t](const report::Context& x) { return x.text(c) + QStringLiteral(" - ") + x.text(t); };
        const QString r = QString::fromLatin1(rotulo);
        q.rodape = [r](const report::Context&) { return r; };
        q.somas = somas;
        q.linhaNoRodape = false;
        return q;
    };
    // The code alone does not identify a representative across companies. With PARTE_REPRESENTANTE
    // in the key, code 7 of company 1 and code 7 of company 2 share a heading only when both stand
    // for the same person.
    const QStringList representante{QStringLiteral("REPRESENTANTE"), QStringLiteral("PARTE_REPRESENTANTE")};
    // Each inner key repeats the outer ones. If representative 7 ends with group 3 and
    // representative 8 begins with group 3, the group key still changes, so a new heading and a
    // new total begin.
    const QStringList grupo = representante + QStringList{QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO_GRUPO")};
    d.quebras << nivel("RLGroupRepresentante", representante, "REPRESENTANTE", "NOME_REPRESENTANTE",
                       "TOTAL REPRESENTANTE ==>")
              << nivel("RLGroup2", grupo, "GRUPO", "DESCRICAO_GRUPO", "TOTAL GRUPO ==>")
              << nivel("RLGroup3",
                       grupo + QStringList{QStringLiteral("SUBGRUPO"), QStringLiteral("DESCRICAO_SUBGRUPO")},
                       "SUBGRUPO", "DESCRICAO_SUBGRUPO", "TOTAL SUBGRUPO ==>");
    d.registros = true;
    d.rotuloTotal = QStringLiteral("TOTAL GERAL ==>");
    d.somas = somas;
    MontarListagemNotas(lr, d);
    // A level switched off prints neither its heading nor its total.
    report::Layout& l = lr.relatorio.layout();
    // Must stay in the order in which the levels were added to d.quebras, because the loop pairs
    // boxes and layout groups by index.
    const QList<QCheckBox*> niveis{cbagrupar_representante, cbagrupar_grupo, cbagrupar_subgrupo};
    for (int i = 0; i < 3; ++i) {
        QCheckBox* caixa = niveis[i];
        // The box is read while printing, so one layout serves all combinations of levels. The
        // pointer is captured by value because caixa is local to the loop.
        const auto ligado = [caixa](const report::Context&) { return caixa->isChecked(); };
        l.groups.at(size_t(i)).header.printWhen = ligado;
        l.groups.at(size_t(i)).footer.printWhen = ligado;
    }
    definirPadroesNaCriacao(true);
    concluirMontagem();
    colunaDireita(direita);
    adjustSize();
}

// Shows the fields of the ticked filters and hides the rest. Only visibility changes: a hidden
// field keeps its value, and it stays out of the query because montarConsulta() ties the condition
// to the box.
void Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto::mostrarFiltros()
{
    const auto mostrar = [](CampoCodigoRelatorio* c, bool visivel) {
        for (QWidget* w : ControlesCodigo(c))
            w->setVisible(visivel);
    };
    mostrar(edtempresa, cbfiltrar_empresa->isChecked());
    for (CampoCodigoRelatorio* c : {representantes.inicial, representantes.final})
        mostrar(c, cbfiltrar_representante->isChecked());
    // With the subgroup filter the group is the first row's one group.
    mostrar(grupos.inicial, cbfiltrar_grupo->isChecked());
    mostrar(grupos.final, cbfiltrar_grupo->isChecked() && !cbfiltrar_subgrupo->isChecked());
    for (CampoCodigoRelatorio* c : {subgrupos.inicial, subgrupos.final})
        mostrar(c, cbfiltrar_subgrupo->isChecked());
    for (CampoCodigoRelatorio* c : {produtos.inicial, produtos.final})
        mostrar(c, cbfiltrar_produto->isChecked());
}

void Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto::validarFiltros()
{
    exigirInformado(edtempresa, QStringLiteral("Empresa"));
    exigirInformado(representantes.inicial, QStringLiteral("Representante inicial"));
    exigirInformado(representantes.final, QStringLiteral("Representante final"));
    if (cbfiltrar_empresa->isChecked())
        ExigirCodigo(edtempresa, QStringLiteral("Empresa não informada. Preencha o campo para continuar..."));
    if (cbfiltrar_representante->isChecked()) {
        ExigirCodigo(representantes.inicial,
                     QStringLiteral("Representante inicial não informado. Preencha o campo para continuar..."));
        ExigirCodigo(representantes.final,
                     QStringLiteral("Representante final não informado. Preencha o campo para continuar..."));
    }
    // The checks follow what mostrarFiltros() displays. With the subgroup filter on, the last
    // group is hidden and the query uses only the first, so demanding it would stop the user over
    // a field that cannot be seen.
    if (cbfiltrar_grupo->isChecked()) {
        ExigirCodigo(grupos.inicial, QStringLiteral("Grupo inicial não informado. Preencha o campo para continuar..."));
        if (!cbfiltrar_subgrupo->isChecked())
            ExigirCodigo(grupos.final, QStringLiteral("Grupo final não informado. Preencha o campo para continuar..."));
    }
    if (cbfiltrar_subgrupo->isChecked()) {
        ExigirCodigo(subgrupos.inicial,
                     QStringLiteral("Sub Grupo inicial não informado. Preencha o campo para continuar..."), true);
        ExigirCodigo(subgrupos.final, QStringLiteral("Sub Grupo final não informado. Preencha o campo para continuar..."), true);
    }
    if (cbfiltrar_produto->isChecked()) {
        ExigirCodigo(produtos.inicial, QStringLiteral("Produto inicial não informado. Preencha o campo para continuar..."));
        ExigirCodigo(produtos.final, QStringLiteral("Produto final não informado. Preencha o campo para continuar..."));
    }
}

QString Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto::montarTitulo()
{
    return QStringLiteral("Mapa do Faturamento por Representante, Grupo e Subgrupo de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto::montarConsulta(SqlRelatorio& sql)
{
    // The subgroup level counts only under the group level, the same dependence the grouping boxes
    // keep on screen.
    const bool rep = cbagrupar_representante->isChecked(), grupo = cbagrupar_grupo->isChecked(),
               sub = grupo && cbagrupar_subgrupo->isChecked();
    // The levels switched off are constants: their rows fall together.
    const QString cRep = rep ? QStringLiteral("N.REPRESENTANTE") : QStringLiteral("0");
    const QString nRep = rep ? QStringLiteral("RV.NOME") : QStringLiteral("CAST('' AS VARCHAR(1))");
    const QString cGrupo = grupo ? QStringLiteral("P.GRUPO") : QStringLiteral("0");
    const QString nGrupo = grupo ? QStringLiteral("G.DESCRICAO") : QStringLiteral("CAST('' AS VARCHAR(1))");
    const QString cSub = sub ? QStringLiteral("P.SUBGRUPO") : QStringLiteral("0");
    const QString nSub = sub ? QStringLiteral("S.DESCRICAO") : QStringLiteral("CAST('' AS VARCHAR(1))");
    // The companies' lines of one representative code sum together only where
    // he is one person (his CPF/CNPJ; without one, his name); groups and
    // subgroups where code and description agree.
    const QString pRep = rep ? QStringLiteral("COALESCE(NULLIF(%1, ''), RV.NOME)")
                                   .arg(SqlIdentidadeParte(partes::representanteVenda(), QStringLiteral("RV.CNPJ_CPF")))
                             : QStringLiteral("CAST('' AS VARCHAR(1))");
    // One row per product within the active levels. TOTAL is the item value plus tax substitution,
    // IPI and freight, less discount: 100 + 5 + 10 + 3 - 8 gives 110. IPI is thus inside TOTAL as
    // well as in its own column, while VALOR_ICMS is shown but not added. Volume is quantity times
    // the product's volume, so 12 units of 0.5 give 6, and 0 when the product has none. The inner
    // join drops invoices without items; the outer joins keep items whose product, group or
    // subgroup is not on record.
    sql << QStringLiteral("SELECT %1 REPRESENTANTE, %2 NOME_REPRESENTANTE, %3 GRUPO, %4 DESCRICAO_GRUPO, %5 SUBGRUPO, "
                          "%6 DESCRICAO_SUBGRUPO,")
               .arg(cRep, nRep, cGrupo, nGrupo, cSub, nSub)
        << QStringLiteral("I.PRODUTO, I.DESCRICAO, I.UNIDADE, SUM(COALESCE(I.QUANTIDADE, 0)) QUANTIDADE,")
        << QStringLiteral("SUM(COALESCE(I.QUANTIDADE, 0) * COALESCE(P.VOLUME, 0)) VOLUME,")
        << QStringLiteral("SUM(COALESCE(I.TOTAL, 0) + COALESCE(I.VALOR_SUBSTITUICAO_TRIBUTARIA, 0) + "
                          "COALESCE(I.VALOR_IPI, 0) + COALESCE(I.VALOR_FRETE_RATEADO, 0) - "
                          "COALESCE(I.VALOR_DESCONTO_RATEADO, 0)) TOTAL,")
        << QStringLiteral("SUM(COALESCE(I.VALOR_ICMS, 0)) VALOR_ICMS, SUM(COALESCE(I.VALOR_IPI, 0)) VALOR_IPI,")
        << QStringLiteral("%1 PARTE_REPRESENTANTE").arg(pRep)
        << QStringLiteral("FROM NOTA N")
        << QStringLiteral("JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = N.EMPRESA "
                          "AND NA.CADASTRO = N.NATUREZA_OPERACAO")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = N.EMPRESA AND RV.CADASTRO = N.REPRESENTANTE")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT OUTER JOIN GRUPO_PRODUTO G ON G.EMPRESA = I.EMPRESA AND G.CADASTRO = P.GRUPO")
        << QStringLiteral("LEFT OUTER JOIN SUBGRUPO_PRODUTO S ON S.EMPRESA = I.EMPRESA AND S.GRUPO = P.GRUPO "
                          "AND S.CADASTRO = P.SUBGRUPO");
    // These conditions apply whatever boxes are ticked; the options in o add the user's filters to
    // them.
    QStringList fixas{CondicaoSqlFaturamentoVenda(), CondicaoSqlCfopSaida(QStringLiteral("N.NATUREZA_OPERACAO"))};
    using L = LinhaFiltroRelatorio;
    // Describes one range filter: its box, the SQL condition and the two lines that state it on
    // the report. The inner lambdas copy their arguments, since the parameters are references that
    // end with this call. Copying f copies its field pointers, so the values are read when the
    // callbacks run.
    const auto faixa = [](QCheckBox* caixa, const FaixaCodigosRelatorio& f, const QString& coluna, const QString& rotulo) {
        return OpcaoFiltroRelatorio{
            caixa,
            [f, coluna] { return QList<CondicaoRelatorio>{CondicaoRelatorio::entre(coluna, f.inicial->valor(), f.final->valor())}; },
            [f, rotulo] {
                return QList<L>{LinhaFiltroCodigo(rotulo + QStringLiteral(" Inicial ==>"), f.inicial),
                                LinhaFiltroCodigo(rotulo + QStringLiteral(" Final ==>"), f.final)};
            },
            {}};
    };
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoCodigo(cbfiltrar_empresa, edtempresa, QStringLiteral("N.EMPRESA"), QStringLiteral("Empresa ==>"));
    // The null box leaves the period tied to no tick box.
    o << OpcaoFiltroRelatorio{nullptr,
                              [this] {
                                  return CondicoesDias(QStringLiteral("N.EMISSAO"), periodo.inicial->dataValida(),
                                                       periodo.final->dataValida());
                              },
                              [this] {
                                  return QList<L>{{QStringLiteral("Emissão ==>"), QString(),
                                                   periodo.inicial->texto() + QStringLiteral(" à ") +
                                                       periodo.final->texto()}};
                              },
                              {}};
    o << faixa(cbfiltrar_representante, representantes, QStringLiteral("N.REPRESENTANTE"), QStringLiteral("Representante"));
    // With the subgroup filter the group narrows to a single code: group 3 with subgroups 1 to 5
    // selects P.GRUPO 3 and P.SUBGRUPO between 1 and 5. A range of groups would mix subgroups that
    // merely share a number.
    if (cbfiltrar_subgrupo->isChecked())
        o << OpcaoCodigo(cbfiltrar_grupo, grupos.inicial, QStringLiteral("P.GRUPO"), QStringLiteral("Grupo ==>"));
    else
        o << faixa(cbfiltrar_grupo, grupos, QStringLiteral("P.GRUPO"), QStringLiteral("Grupo"));
    o << faixa(cbfiltrar_subgrupo, subgrupos, QStringLiteral("P.SUBGRUPO"), QStringLiteral("Sub Grupo"));
    o << faixa(cbfiltrar_produto, produtos, QStringLiteral("I.PRODUTO"), QStringLiteral("Produto"));
    // Has to come after the joins and before the GROUP BY, as the statement is assembled in the
    // order of these calls.
    aplicarCondicoes(sql, fixas, o);
    // Repeats the expressions of the SELECT for the active levels; the constants of the others
    // need no grouping. Description and unit are keys too, so a product invoiced in two units
    // gives two rows whose quantities are not mixed.
    QStringList chaves;
    if (rep)
        chaves << cRep << nRep << pRep;
    if (grupo)
        chaves << cGrupo << nGrupo;
    if (sub)
        chaves << cSub << nSub;
    chaves << QStringLiteral("I.PRODUTO") << QStringLiteral("I.DESCRICAO") << QStringLiteral("I.UNIDADE");
    sql << QStringLiteral("GROUP BY ") + chaves.join(QStringLiteral(", "));
    // The numbers are SELECT positions: 1 to 6 are code and name of the three levels, 7 and 8 the
    // product's code and description, and 15 is PARTE_REPRESENTANTE, so a column inserted in the
    // SELECT shifts them. Numeric order sorts the levels by code and alphabetic order by name; in
    // both, products follow by description and then code. Unless the alphabetic box is ticked, the
    // numeric order applies.
    sql << (cbordem_alfabetica->isChecked() ? QStringLiteral("ORDER BY 2, 1, 15, 4, 3, 6, 5, 8, 7")
                                            : QStringLiteral("ORDER BY 1, 15, 3, 4, 5, 6, 8, 7"));
}

// Writes a heading line and then one line per query row, without subtotals or level columns. With
// the representative level on, a product sold by two representatives therefore takes two lines.
QString Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto::GerarArquivoCsv(const QString& escolhido)
{
    // If the report cannot be prepared, the method returns before any file is touched.
    if (!PrepararRelatorio())
        return QString();
    const QString caminho = NomeArquivoCsv(escolhido);
    QList<QVariantList> linhas{{QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("UM"),
                                QStringLiteral("Quantidade"), QStringLiteral("Volume"), QStringLiteral("IPI"),
                                QStringLiteral("ICMS"), QStringLiteral("Total")}};
    {
        // The inner block limits the life of the progress display, which ends before the success
        // message appears.
        EscopoProgresso progresso(QStringLiteral("Gerando arquivo CSV..."));
        // Decimals match the printed masks: three for quantity and volume, two for money.
        const auto numero = [this](const char* campo, int casas) {
            return CelulaNumeroCsv(query1->field(QString::fromLatin1(campo)).asDouble(), casas);
        };
        // Starts from the first row instead of relying on where the query's cursor stands.
        for (query1->first(); !query1->eof(); query1->next())
            linhas << QVariantList{query1->field(QStringLiteral("PRODUTO")).value(),
                                   query1->field(QStringLiteral("DESCRICAO")).asString(),
                                   query1->field(QStringLiteral("UNIDADE")).asString(), numero("QUANTIDADE", 3),
                                   numero("VOLUME", 3), numero("VALOR_IPI", 2), numero("VALOR_ICMS", 2),
                                   numero("TOTAL", 2)};
        QString erro;
        if (!SalvarCsv(caminho, linhas, &erro)) {
            MensagemAtencao(erro); // already names the file and the cause
            return QString();
        }
    }
    MensagemAtencao(QStringLiteral("Arquivo gerado com sucesso em:\r") + QFileInfo(caminho).absoluteFilePath());
    // The name actually written, which can differ from the chosen one in its extension.
    return caminho;
}
