/*
 * Lists the postings of DESPESA by account, optionally within cost centres, either one line per
 * posting or one summed line per account. The constructor builds the filters and four layouts, one
 * for each pairing of detailed or summary with or without cost centre. escolherLayout and
 * montarConsulta decide by the same two conditions, porCentroCusto and cblistar_resumido, so the
 * chosen layout finds its columns in the query. The link between them is the column aliases such
 * as D_VALOR, which montarLayout refers to by name. The account filter differs from the others: it
 * compares a single level of the code, not the whole code.
 */
#include "reports/management/urel_mapa_despesas_plano_contas_por_nivel.h"

#include "frames/relatorio_filtros.h"
#include "reports/titles/layout_titulos.h"
#include "services/parsis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QToolButton>

// Gives where a level sits in the account code: the first character, counted from 1, and the
// length. In a code such as 01.02.03.04.005, Nível 3 is {7, 2}, the 03, and Nível 5 is {13, 3},
// the 005. The separators take up positions too.
std::pair<int, int> SegmentoNivelPlanoContas(const QString& nivel)
{
    // The texts must equal the items of cbnivel_plano_contas letter for letter, since the combo's
    // text is the key. They are accented, hence the comparison through fromUtf8.
    static const std::pair<const char*, std::pair<int, int>> segmentos[] = {
        {"Nível 2", {4, 2}}, {"Nível 3", {7, 2}}, {"Nível 4", {10, 2}}, {"Nível 5", {13, 3}}};
    for (const auto& [texto, segmento] : segmentos)
        if (nivel == QString::fromUtf8(texto))
            return segmento;
    // A start of 0 means no such level; montarConsulta then adds no condition on the account.
    return {0, 0};
}

// Fields come first, then the boxes that govern them, then the layouts. Each filter pairs a box
// with its controls, and the box is what validarFiltros and montarConsulta look at.
Tfrmrel_mapa_despesas_plano_contas_por_nivel::Tfrmrel_mapa_despesas_plano_contas_por_nivel(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_despesas_plano_contas_por_nivel"),
                     QStringLiteral("Mapa das Despesas por Nível de Plano de Contas..."), pai)
{
    adicionarSecao(QStringLiteral("gbopcao_filtro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"));
    edtempresa->textoTodos = QStringLiteral("TODAS EMPRESAS...");
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data"), false);
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    cbfiltrar_fornecedor = adicionarCaixa(QStringLiteral("cbfiltrar_fornecedor"), QStringLiteral("Fornecedor"), false);
    edtfornecedor = adicionarCodigo(QStringLiteral("fornecedor"), QStringLiteral("nome_fornecedor"),
                                    cadastros::fornecedor(), QStringLiteral("Fornecedor"));
    cbfiltrar_centro_custo =
        adicionarCaixa(QStringLiteral("cbfiltrar_centro_custo"), QStringLiteral("Centro de Custo"), false);
    edtcentro_custo = adicionarCodigo(QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"),
                                      cadastros::centroCusto(), QStringLiteral("Centro de Custo"));
    cbfiltrar_plano_contas =
        adicionarCaixa(QStringLiteral("cbfiltrar_plano_contas"), QStringLiteral("Plano de Contas"), false);
    // A new level needs an entry in SegmentoNivelPlanoContas as well; without one the account
    // filter would have no effect.
    cbnivel_plano_contas = adicionarCombo(QStringLiteral("cbnivel_plano_contas"), QStringLiteral("Nível"),
                                          {QStringLiteral("Nível 2"), QStringLiteral("Nível 3"), QStringLiteral("Nível 4"),
                                           QStringLiteral("Nível 5")},
                                          2);
    // The 15 characters are the full code with its separators, and the deepest level ends there:
    // 13 + 3 - 1 = 15.
    edtplano_contas = adicionarCodigoTexto(QStringLiteral("plano_contas"), QStringLiteral("descricao_plano_contas"),
                                           cadastros::planoContas(), MascaraPlanoContas, 15,
                                           QStringLiteral("Plano de Contas"));
    filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa));
    filtroDaCaixa(cbfiltrar_data,
                  {periodo.inicial->rotulo, periodo.inicial->edit, periodo.final->rotulo, periodo.final->edit},
                  [this] { periodo.mesAtual(); });
    filtroDaCaixa(cbfiltrar_fornecedor, ControlesCodigo(edtfornecedor));
    filtroDaCaixa(cbfiltrar_centro_custo, ControlesCodigo(edtcentro_custo));
    // The level and its label go with the account code under one box, because the filter needs
    // both: the code supplies the digits and the level says which of them to compare.
    filtroDaCaixa(cbfiltrar_plano_contas,
                  QList<QWidget*>{cbnivel_plano_contas, RotuloDe(cbnivel_plano_contas)} + ControlesCodigo(edtplano_contas));
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cblistar_resumido = adicionarCaixa(QStringLiteral("cblistar_resumido"), QStringLiteral("Listar Resumido"), false);
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    // This box, not the one for the account, is what porCentroCusto reads. With it unticked the
    // report is grouped by account alone.
    cbagrupar_centro_custo = adicionarCaixa(QStringLiteral("cbagrupar_centro_custo"), QStringLiteral("Centro de Custo"), true);
    cbagrupar_plano_contas = adicionarCaixa(QStringLiteral("cbagrupar_plano_contas"), QStringLiteral("Plano de Contas"), false);
    excluirMutuamente({cbagrupar_centro_custo, cbagrupar_plano_contas}, false);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem "));
    cbordem_numerica = adicionarCaixa(QStringLiteral("cbordem_numerica"), QStringLiteral("Numérica"), false);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Alfabética"), true);
    // Empties the codes with their descriptions and both dates.
    adicionarPadrao([this] {
        for (CampoCodigoRelatorio* c : {edtempresa, edtfornecedor, edtcentro_custo, edtplano_contas})
            c->definir(QString(), QString());
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    usarBotaoFiltrar(true);
    definirTextoNoDestino(false);
    // The two flags are summary and cost centre. The names are looked up again in escolherLayout,
    // so a renamed layout must be renamed there too.
    montarLayout(QStringLiteral("qr"), false, false);
    montarLayout(QStringLiteral("qr_centro_custo"), false, true);
    montarLayout(QStringLiteral("qr_resumido"), true, false);
    montarLayout(QStringLiteral("qr_centro_custo_resumido"), true, true);
    definirPadroesNaCriacao(true);
    concluirMontagem();
    adjustSize();
}

void Tfrmrel_mapa_despesas_plano_contas_por_nivel::aposPadroes()
{
    // Postings with cost centres: grouping by account alone is not offered.
    const bool comCentro = ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
    // Unticked before it is disabled, or it could stay ticked with no way for the user to change
    // it.
    if (comCentro)
        cbagrupar_plano_contas->setChecked(false);
    cbagrupar_plano_contas->setEnabled(!comCentro);
}

// The box alone is not enough: it starts ticked even where the parameter is off, and then the
// report must still be grouped by account. Both the layout and the statement ask here, which keeps
// them in agreement.
bool Tfrmrel_mapa_despesas_plano_contas_por_nivel::porCentroCusto() const
{
    return cbagrupar_centro_custo->isChecked() && ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
}

// Must follow the same conditions as montarConsulta. A detailed layout over a summary query would
// look for D_NUMERO or D_EMISSAO, which the summary does not select.
LayoutRelatorio* Tfrmrel_mapa_despesas_plano_contas_por_nivel::escolherLayout()
{
    const bool resumido = cblistar_resumido->isChecked();
    if (porCentroCusto())
        return layoutRelatorio(resumido ? QStringLiteral("qr_centro_custo_resumido") : QStringLiteral("qr_centro_custo"));
    return layoutRelatorio(resumido ? QStringLiteral("qr_resumido") : QStringLiteral("qr"));
}

QString Tfrmrel_mapa_despesas_plano_contas_por_nivel::montarTitulo()
{
    return cblistar_resumido->isChecked() ? QStringLiteral("Mapa das Despesas por Nível de Plano de Contas Resumido")
                                          : QStringLiteral("Mapa das Despesas por Nível de Plano de Contas");
}

// A code is demanded just for the filters whose box is ticked; an unticked one is left unchecked
// because its field plays no part. The dates are not looked at here.
void Tfrmrel_mapa_despesas_plano_contas_por_nivel::validarFiltros()
{
    if (cbfiltrar_empresa->isChecked())
        ExigirCodigo(edtempresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_fornecedor->isChecked())
        ExigirCodigo(edtfornecedor, QStringLiteral("Fornecedor Inicial não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_centro_custo->isChecked())
        ExigirCodigo(edtcentro_custo,
                     QStringLiteral("Centro de Custo Inicial não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_plano_contas->isChecked())
        ExigirCodigo(edtplano_contas,
                     QStringLiteral("Plano de Contas Inicial não Informado. Preencha o Campo para Continuar..."));
}

// Assembles the statement in the order SQL demands: columns, joins, conditions, grouping and
// sorting. Each part repeats the same choices of centre and summary, so a column added to one part
// usually has to be considered in the others.
void Tfrmrel_mapa_despesas_plano_contas_por_nivel::montarConsulta(SqlRelatorio& sql)
{
    const bool centro = porCentroCusto();
    const bool resumido = cblistar_resumido->isChecked();
    const bool alfabetica = cbordem_alfabetica->isChecked();
    // Summary and detail both call the amount D_VALOR, the sum in one and the posting's own value
    // in the other, so the layouts can use one name.
    QStringList colunas;
    if (centro)
        colunas << QStringLiteral("D.CENTRO_CUSTO D_CENTRO_CUSTO") << QStringLiteral("CC.DESCRICAO CC_DESCRICAO");
    colunas << QStringLiteral("D.PLANO_CONTAS D_PLANO_CONTAS") << QStringLiteral("PC.DESCRICAO PC_DESCRICAO");
    if (resumido)
        colunas << QStringLiteral("SUM(D.VALOR) D_VALOR");
    else
        colunas << QStringLiteral("D.NUMERO D_NUMERO") << QStringLiteral("D.EMISSAO D_EMISSAO")
                << QStringLiteral("D.FORNECEDOR D_FORNECEDOR") << QStringLiteral("F.NOME F_NOME")
                << QStringLiteral("D.DESCRICAO D_DESCRICAO") << QStringLiteral("D.VALOR D_VALOR")
                << QStringLiteral("D.TIPO_DOCUMENTO D_TIPO_DOCUMENTO") << QStringLiteral("D.DOCUMENTO D_DOCUMENTO");
    sql << QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) << QStringLiteral("FROM DESPESA D");
    // The supplier is joined for the detail alone, as the summary shows no supplier. The supplier
    // filter still works there because it compares D.FORNECEDOR.
    if (!resumido)
        sql << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = D.EMPRESA AND F.CADASTRO = D.FORNECEDOR)");
    // An outer join, so an expense whose account is not in the chart still counts in the totals.
    // The company is part of the condition because codes belong to a company.
    sql << QStringLiteral("LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = D.EMPRESA AND PC.CADASTRO = D.PLANO_CONTAS)");
    if (centro)
        sql << QStringLiteral("LEFT OUTER JOIN CENTRO_CUSTO CC ON (CC.EMPRESA = D.EMPRESA AND CC.CADASTRO = D.CENTRO_CUSTO)");
    // A condition that is true for all rows, so each filter can begin with AND whichever of them
    // comes first.
    sql << QStringLiteral("WHERE 1 = 1");
    const QList<OpcaoFiltroRelatorio> opcoes{
        OpcaoCodigo(cbfiltrar_empresa, edtempresa, QStringLiteral("D.EMPRESA"), QStringLiteral("Empresa ==>")),
        OpcaoPeriodo(cbfiltrar_data, periodo, [] { return QStringLiteral("D.EMISSAO"); },
                     [] { return QStringLiteral("Emissão ==>"); }),
        OpcaoCodigo(cbfiltrar_fornecedor, edtfornecedor, QStringLiteral("D.FORNECEDOR"), QStringLiteral("Fornecedor ==>")),
        OpcaoCodigo(cbfiltrar_centro_custo, edtcentro_custo, QStringLiteral("D.CENTRO_CUSTO"),
                    QStringLiteral("Centro Custo ==>")),
        // The segment is compared below; the option gives its filter line.
        {cbfiltrar_plano_contas, [] { return QList<CondicaoRelatorio>(); },
         [this] { return QList{LinhaFiltroCodigo(QStringLiteral("Plano Contas ==>"), edtplano_contas)}; }, {}},
    };
    AplicarOpcoesFiltro(opcoes, sql, true);
    if (cbfiltrar_plano_contas->isChecked()) {
        // Only the chosen level's segment, whatever the segments before it.
        const auto [inicio, tamanho] = SegmentoNivelPlanoContas(cbnivel_plano_contas->currentText());
        // SUBSTRING counts from 1 and mid from 0, hence the minus one on the value. With Nível 2
        // and the code 01.02.03.04.005, both sides take characters 4 and 5, so the segment is 02
        // and an account 07.02.01.01.001 matches too.
        if (inicio > 0) {
            sql << QStringLiteral("AND SUBSTRING(D.PLANO_CONTAS FROM %1 FOR %2) = :SEGMENTO").arg(inicio).arg(tamanho);
            sql.parametro(QStringLiteral("SEGMENTO"), edtplano_contas->texto().mid(inicio - 1, tamanho));
        }
    }
    // The summary by cost centre sums each account once: it prints no
    // document, so a line per document would repeat the account with partial
    // totals no reader could tell apart.
    if (resumido)
        sql << (centro ? QStringLiteral("GROUP BY D.CENTRO_CUSTO, CC.DESCRICAO, D.PLANO_CONTAS, PC.DESCRICAO")
                       : QStringLiteral("GROUP BY D.PLANO_CONTAS, PC.DESCRICAO"));
    // The sort follows the nesting of the layout's groups, centre and then account. Otherwise a
    // centre would be split into several blocks, each with its own partial total.
    QStringList ordem;
    if (centro)
        ordem << (alfabetica ? QStringList{QStringLiteral("CC.DESCRICAO"), QStringLiteral("D.CENTRO_CUSTO")}
                             : QStringList{QStringLiteral("D.CENTRO_CUSTO"), QStringLiteral("CC.DESCRICAO")});
    // Code and description are both in the sort in either order. Two accounts with the same
    // description are thus kept apart by their code instead of mixing their rows.
    ordem << (alfabetica ? QStringList{QStringLiteral("PC.DESCRICAO"), QStringLiteral("D.PLANO_CONTAS")}
                         : QStringList{QStringLiteral("D.PLANO_CONTAS"), QStringLiteral("PC.DESCRICAO")});
    // Within an account, postings go by supplier. The summary must not sort by these columns, as
    // they are not in its GROUP BY.
    if (!resumido)
        ordem << (alfabetica ? QStringList{QStringLiteral("F.NOME"), QStringLiteral("D.FORNECEDOR"),
                                           QStringLiteral("D.EMISSAO"), QStringLiteral("D.NUMERO")}
                             : QStringList{QStringLiteral("D.FORNECEDOR"), QStringLiteral("F.NOME"),
                                           QStringLiteral("D.NUMERO"), QStringLiteral("D.EMISSAO")});
    sql << QStringLiteral("ORDER BY ") + ordem.join(QStringLiteral(", "));
}

// Called once for each of the four layouts. The flags decide the columns and the groups, and they
// have to mean the same as the choices in montarConsulta, because the fields are found by alias at
// printing.
void Tfrmrel_mapa_despesas_plano_contas_por_nivel::montarLayout(const QString& nome, bool resumido, bool centro)
{
    LayoutRelatorio& lr = adicionarLayout(nome);
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    l.font = report::defaultFont(7);
    const QString d = QStringLiteral(",0.00");
    std::vector<ColunaTitulo> colunas;
    if (resumido) {
        // The amount ends at 597 + 120 = 717, the same right edge as in the detailed layouts,
        // where it is 637 + 80.
        colunas = {{QStringLiteral("Plano Contas"), CampoTitulo(QStringLiteral("D_PLANO_CONTAS")), {}, 0, 90},
                   {QStringLiteral("Descrição do Plano de Contas"), CampoTitulo(QStringLiteral("PC_DESCRICAO")), {}, 95, 400},
                   {QStringLiteral("Total"), CampoTitulo(QStringLiteral("D_VALOR")), d, 597, 120, true}};
    } else {
        // The description takes the room of the document number where that column is absent: 330 +
        // 300 = 630 with cost centre, against 330 + 220 = 550 and a document column from 555 to
        // 630 without it.
        colunas = {{QStringLiteral("Número"), CampoTitulo(QStringLiteral("D_NUMERO")), {}, 0, 45, true},
                   {QStringLiteral("Emissão"), CampoData(QStringLiteral("D_EMISSAO")), {}, 50, 50},
                   {QStringLiteral("Fornecedor"), CampoTitulo(QStringLiteral("D_FORNECEDOR")), {}, 104, 45, true},
                   {QStringLiteral("Nome \\ Razão Social do Fornec."), CampoTitulo(QStringLiteral("F_NOME")), {}, 155, 170},
                   {QStringLiteral("Descrição"), CampoTitulo(QStringLiteral("D_DESCRICAO")), {}, 330, centro ? 300 : 220}};
        if (!centro)
            colunas.push_back({QStringLiteral("N° Documento"), CampoTitulo(QStringLiteral("D_DOCUMENTO")), {}, 555, 75});
        colunas.push_back({QStringLiteral("Valor"), CampoTitulo(QStringLiteral("D_VALOR")), d, 637, 80, true});
    }
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    // Names the column to total by its title, not by its field. Changing the title of the amount
    // column above means changing it here as well.
    const QStringList somas{resumido ? QStringLiteral("Total") : QStringLiteral("Valor")};
    // Every company's expenses, by code and description next to each other: a
    // cost centre (an account) is one where both agree.
    const QStringList centroCusto{QStringLiteral("D_CENTRO_CUSTO"), QStringLiteral("CC_DESCRICAO")};
    const QStringList planoContas{QStringLiteral("D_PLANO_CONTAS"), QStringLiteral("PC_DESCRICAO")};
    // Added before the account group, so the centre is the outer one and its total comes after
    // those of its accounts.
    if (centro) {
        report::Group& g = l.addGroup(QStringLiteral("centro"), centroCusto);
        cols.texto(g.header, 0, [](const report::Context& c) {
                return c.text(QStringLiteral("D_CENTRO_CUSTO")).trimmed() + QStringLiteral(" - ")
                       + c.text(QStringLiteral("CC_DESCRICAO"));
            })
            .setBold(true);
        cols.totais(g.footer, TextoFixo(QStringLiteral("T.O.T.A.L. C.E.N.T.R.O. C.U.S.T.O. ==>")), somas);
    }
    // In a summary each row is already the total of an account, so a group per account would just
    // repeat the row.
    if (!resumido) {
        // With cost centres the key includes the centre. If centre 10 ends with the same account
        // that centre 20 begins with, the account's own fields do not change between the two rows,
        // and the centre is what tells the groups apart.
        report::Group& g =
            l.addGroup(QStringLiteral("plano_contas"), centro ? centroCusto + planoContas : planoContas);
        cols.texto(g.header, 0, [](const report::Context& c) {
                return c.text(QStringLiteral("D_PLANO_CONTAS")).trimmed() + QStringLiteral(" - ")
                       + c.text(QStringLiteral("PC_DESCRICAO"));
            })
            .setBold(true);
        cols.totais(g.footer, TextoFixo(QStringLiteral("T.O.T.A.L. P.L.A.N.O. C.O.N.T.A.S. ==>")), somas);
    }
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>")), somas);
    MontarRodapePadrao(l, false);
}
