/*
 * Builds the filter form, the queries and the two print layouts of a stock map of products, valued
 * at cost or sale price, as the stock stood on a chosen day. The present balances come from one
 * product query; for a day other than today, one further query per kind of document fetches what
 * moved later, and those movements are undone. carregarDados joins both passes by column position,
 * so the select lists, the position constants and the work table's fields must change together.
 * The rows are then priced, sorted and loaded into tbtemp, which the layout chosen by the grouping
 * box prints. The filter conditions are written once and shared by both passes.
 */
#include "reports/stock_production/urel_mapa_estoque_produto_por_grupo_subgrupo.h"

#include "frames/colunas_relatorio.h"
#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "products/consulta_itens.h"
#include "reports/stock_production/estoque_na_data.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace estoque_produto_grupo {

// The product columns every pass reads, in the work table's order; the cost
// is the one the item lists show.
QString colunas()
{
    // The same text serves as select list and as GROUP BY list, so it carries no aliases. The cost
    // expression takes position 13, counted from zero, between the cubage and the technical
    // thickness.
    return QStringLiteral("PR.GRUPO, G.DESCRICAO, PR.SUBGRUPO, S.DESCRICAO, PR.ESTRUTURA_PRODUTO, E.DESCRICAO, "
                          "PR.CADASTRO, PR.DESCRICAO, PR.UNIDADE, PR.REFERENCIA, PR.PRECO_VENDA, PR.SALDO, "
                          "PR.CUBAGEM, %1, PR.ESPESSURA_TECNICA")
        .arg(SqlCustoItem());
}
// Left joins keep a product whose group, subgroup or structure has no record, with a null
// description. The subgroup is matched on its group too, because a subgroup code is read within a
// group.
const char* const juncoes =
    "LEFT JOIN GRUPO_PRODUTO G ON G.EMPRESA = PR.EMPRESA AND G.CADASTRO = PR.GRUPO "
    "LEFT JOIN SUBGRUPO_PRODUTO S ON S.EMPRESA = PR.EMPRESA AND S.GRUPO = PR.GRUPO AND S.CADASTRO = PR.SUBGRUPO "
    "LEFT JOIN ESTRUTURA_PRODUTO E ON E.EMPRESA = PR.EMPRESA AND E.CADASTRO = PR.ESTRUTURA_PRODUTO";

// A document source after the date: items I of header H (or the rows H of
// a table without items), the item's code, the header's date, the quantity
// the item moved in stock and its kind.
struct Documento {
    // Progress caption shown while this source is read. It holds accented text, so it is decoded
    // as UTF-8.
    const char* legenda;
    // FROM text that must define the alias H, since the company join and the company filter are
    // written against H.EMPRESA.
    const char* tabelas;
    // Expression giving the moved product's code. ConsultasDocumentos joins PRODUTO on it, so a
    // row for which it is null drops out.
    const char* produto;
    // Header date compared with the chosen day; for purchase invoices it is the receipt date and
    // not the issue date.
    const char* data;
    // Signed quantity, summed per product and kind. A production order with both flags at '2', 10
    // written off and an item quantity of 4 gives 10 - 4 = 6 as 'Entrada'; with only
    // ESTOQUE_BAIXADO at '2' it gives -4, still as 'Entrada', so the sign carries the direction.
    const char* quantidade;
    // SQL expression and not plain text: a quoted literal, a CASE or a column. It is placed both
    // in the select list and in the GROUP BY.
    const char* tipo;
    // Extra conditions added after the WHERE, so they start with AND; an empty text adds nothing.
    const char* condicoes;
};

// Every document that moves a product's stock, by what it moved, as the
// stock ledger holds its postings.
const Documento documentos[] = {
    {"Buscando dados das Saídas dos Produtos.",
     "IT_BAIXA_ESTOQUE_PRODUTO I JOIN BAIXA_ESTOQUE_PRODUTO H ON H.EMPRESA = I.EMPRESA AND H.NUMERO = I.NUMERO",
     "I.PRODUTO", "H.EMISSAO", "I.QUANTIDADE", "'Saída'", ""},
    // Production orders: the write-off entered what it wrote off when the
    // order moves stock; the closing issued the order's items.
    {"Buscando dados das Saídas dos Produtos.",
     "IT_ORDEM_PRODUCAO I JOIN ORDEM_PRODUCAO H ON H.EMPRESA = I.EMPRESA AND H.NUMERO = I.NUMERO", "I.PRODUTO",
     "H.EMISSAO",
     "CASE WHEN H.MOVIMENTA_ESTOQUE = '2' THEN COALESCE(I.QUANTIDADE_BAIXADA, 0) ELSE 0 END - "
     "CASE WHEN H.ESTOQUE_BAIXADO = '2' AND I.QUANTIDADE > 0 THEN I.QUANTIDADE ELSE 0 END",
     "'Entrada'", "AND (H.MOVIMENTA_ESTOQUE = '2' OR H.ESTOQUE_BAIXADO = '2')"},
    // Sales invoices by what their items moved when saved, authorised or
    // not yet; entry invoices undone. An item with no posting recorded
    // (stored before they were) counts when its invoice is authorised under
    // a nature that controls stock.
    {"Buscando dados das Vendas dos Produtos.",
     "IT_NOTA I JOIN NOTA H ON H.EMPRESA = I.EMPRESA AND H.SERIE = I.SERIE AND H.NUMERO = I.NUMERO "
     "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = H.EMPRESA AND N.CADASTRO = H.NATUREZA_OPERACAO",
     "COALESCE(I.ESTOQUE_PRODUTO, I.PRODUTO)", "H.EMISSAO",
     "CASE WHEN I.ESTOQUE_PRODUTO IS NOT NULL THEN I.ESTOQUE_QUANTIDADE ELSE I.QUANTIDADE END",
     "CASE WHEN H.NOTA_ENTRADA = '2' THEN 'Entrada' ELSE 'Saída' END",
     "AND (I.ESTOQUE_QUANTIDADE <> 0 OR (I.ESTOQUE_PRODUTO IS NULL AND H.STATUS = 'NFE Autorizada' AND "
     "N.CONTROLA_ESTOQUE = '2'))"},
    {"Buscando dados das Entradas dos Produtos.",
     "IT_ENTRADA_ESTOQUE_PRODUTO I JOIN ENTRADA_ESTOQUE_PRODUTO H ON H.EMPRESA = I.EMPRESA AND H.NUMERO = I.NUMERO",
     "I.PRODUTO", "H.EMISSAO", "I.QUANTIDADE", "'Entrada'", ""},
    {"Buscando dados das Entradas dos Produtos.",
     "IT_CONTROLE_PRODUCAO_DIARIA I JOIN CONTROLE_PRODUCAO_DIARIA H ON H.EMPRESA = I.EMPRESA AND H.NUMERO = I.NUMERO",
     "I.PRODUTO", "H.EMISSAO", "I.QUANTIDADE", "'Entrada'", ""},
    {"Buscando dados dos Acertos de Estoque dos Produtos.", "ACERTO_ESTOQUE_MATERIA_PRIMA H", "H.MATERIA_PRIMA",
     "H.DATA", "H.QUANTIDADE", "H.TIPO", ""},
    // Purchase invoices received after the date, the items that entered stock.
    {"Buscando dados das Notas de Entrada.",
     "IT_ENTRADA I JOIN ENTRADA H ON H.EMPRESA = I.EMPRESA AND H.NUMERO = I.NUMERO", "I.MATERIA_PRIMA",
     "H.RECEBIMENTO", "I.QUANTIDADE", "'Entrada'", "AND I.MOVIMENTA_ESTOQUE = '2'"},
};

// Must equal the number of columns in colunas(). The fields after them are read relative to it:
// the product query has the company at 15, the document queries have the quantity at 15, the kind
// at 16 and the company at 17.
constexpr int NumeroColunas = 15;
// Positions counted from zero in colunas(); moving a column there without changing these would
// read another field without any error.
constexpr int ColunaCadastro = 6;
constexpr int ColunaDescricao = 7;
constexpr int ColunaSaldo = 11;

// Copies the shared product columns of the current row and leaves the extra fields after them to
// the caller.
QVariantList lerColunas(db::Query& q)
{
    QVariantList v;
    for (int i = 0; i < NumeroColunas; ++i)
        v << (q.field(i).isNull() ? QVariant() : q.field(i).value());
    return v;
}

} // namespace estoque_produto_grupo

namespace eg = estoque_produto_grupo;

// Creates the controls first, because filtroDaCaixa and the exclusion helpers receive the controls
// themselves, then connects them, registers the defaults and builds both layouts. concluirMontagem
// comes last, once everything it may rely on exists.
Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_estoque_produto_por_grupo_subgrupo"),
                     QStringLiteral("Mapa do Estoque dos Produtos ( Grupo / SubGrupo )..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbdata = adicionarCaixa(QStringLiteral("cbdata"), QStringLiteral("Data"), true);
    // The user cannot change this box: the title, the filter lines and the document queries read
    // the date without looking at it.
    cbdata->setEnabled(false);
    edtdata = adicionarData(QStringLiteral("edtdata"), QStringLiteral("Data"));
    edtdata->mensagemInvalida = QStringLiteral("Data não Informada ou Inválida. Verifique...");

    cbgrupo = adicionarCaixa(QStringLiteral("cbgrupo"), QStringLiteral("Grupo do Produto"), false);
    edtgrupo_inicial = adicionarCodigo(QStringLiteral("grupo_inicial"), QStringLiteral("descricao_grupo_inicial"),
                                       cadastros::grupoProduto(), QStringLiteral("Grupo Inicial"),
                                       QStringLiteral("Descrição do Grupo Inicial"));
    edtgrupo_final = adicionarCodigo(QStringLiteral("grupo_final"), QStringLiteral("descricao_grupo_final"),
                                     cadastros::grupoProduto(), QStringLiteral("Grupo Final"),
                                     QStringLiteral("Descrição do Grupo Final"));
    cbsubgrupo = adicionarCaixa(QStringLiteral("cbsubgrupo"), QStringLiteral("Subgrupo do Produto"), false);
    const auto subgrupo = [this](const QString& nome, const QString& rotulo) {
        CampoCodigoRelatorio* c = adicionarCodigo(nome, QStringLiteral("descricao_") + nome, cadastros::subgrupoProduto(),
                                                  rotulo, QStringLiteral("Descrição do ") + rotulo);
        // Subgroups are read within the initial group; with none, the lookup
        // of every subgroup answers the group too, and it becomes the initial one.
        c->colunaPai = QStringLiteral("GRUPO");
        // Asked at the time of the lookup and not stored, so a change of the initial group applies
        // to the next subgroup search.
        c->pai = [this] { return edtgrupo_inicial->valor(); };
        c->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
        c->aoEscolherPai = [this](int g) { edtgrupo_inicial->buscar(g); };
        return c;
    };
    edtsubgrupo_inicial = subgrupo(QStringLiteral("subgrupo_inicial"), QStringLiteral("Subgrupo Inicial"));
    edtsubgrupo_final = subgrupo(QStringLiteral("subgrupo_final"), QStringLiteral("Subgrupo Final"));
    cbempresa = adicionarCaixa(QStringLiteral("cbempresa"), QStringLiteral("Empresa"), false);
    empresa = adicionarEmpresa(QString());
    cbclassificacao_fiscal = adicionarCaixa(QStringLiteral("cbclassificacao_fiscal"),
                                            QStringLiteral("Classificação Fiscal (NCM) do Produto"), false);
    edtclassificacao_fiscal = adicionarCodigoTexto(
        QStringLiteral("classificacao_fiscal"), QStringLiteral("descricao_classificacao_fiscal"),
        cadastros::classificacaoFiscal(), QStringLiteral("####.##.##;1;_"), 10, QStringLiteral("NCM"),
        QStringLiteral("Descrição da Classificação Fiscal"));
    cbestrutura = adicionarCaixa(QStringLiteral("cbestrutura"), QStringLiteral("Estrutura do Produto"), false);
    edtestrutura = adicionarCodigoTexto(QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"),
                                        cadastros::estruturaProduto(), QStringLiteral("##.##.##.###;1;_"), 15,
                                        QStringLiteral("Estrutura"), QStringLiteral("Descrição da Estrutura"));

    // The callback fills the range only while the initial group is blank, so a group already typed
    // is not overwritten.
    filtroDaCaixa(cbgrupo, ControlesCodigo(edtgrupo_inicial) + ControlesCodigo(edtgrupo_final), [this] {
        if (!edtgrupo_inicial->edit->text().trimmed().isEmpty())
            return;
        // This company's first and last group; left there, every company's
        // groups when every company is read.
        FaixaCodigosRelatorio{edtgrupo_inicial, edtgrupo_final}.padraoDoCadastro(*trgeral);
    });
    // Same rule for the subgroups: the first and last of the initial group are proposed only when
    // no initial subgroup is there.
    filtroDaCaixa(cbsubgrupo, ControlesCodigo(edtsubgrupo_inicial) + ControlesCodigo(edtsubgrupo_final), [this] {
        if (edtsubgrupo_inicial->edit->text().trimmed().isEmpty())
            faixaSubgrupos();
    });
    // A subgroup has no meaning without its group, so unticking the group box also drops the
    // subgroup filter and locks its box. The box is unticked before being disabled, so it cannot
    // stay ticked where the user can no longer reach it.
    connect(cbgrupo, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada)
            cbsubgrupo->setChecked(false);
        cbsubgrupo->setEnabled(marcada);
        mostrarGrupos();
    });
    // The subgroup filter works inside the initial group only.
    connect(cbsubgrupo, &QCheckBox::toggled, this, [this](bool marcada) {
        // With subgroups only one group applies, so the final group is emptied as well as hidden.
        // After the subgroup box is unticked the field comes back empty and must be filled again
        // before validarFiltros accepts the range.
        if (marcada)
            edtgrupo_final->definir(QString(), QString());
        mostrarGrupos();
    });
    filtroDaCaixa(cbempresa, ControlesCodigo(empresa));
    filtroDaCaixa(cbclassificacao_fiscal, ControlesCodigo(edtclassificacao_fiscal));
    filtroDaCaixa(cbestrutura, ControlesCodigo(edtestrutura));

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar:  "));
    cbnegativo = adicionarCaixa(QStringLiteral("cbnegativo"), QStringLiteral("Listar Estoque Negativo"), false);
    cbpositivo = adicionarCaixa(QStringLiteral("cbpositivo"), QStringLiteral("Listar Estoque Positivo"), true);
    cbzerado = adicionarCaixa(QStringLiteral("cbzerado"), QStringLiteral("Listar Estoque Zerado"), false);
    cbinativos = adicionarCaixa(QStringLiteral("cbinativos"), QStringLiteral("Listar Produtos Inativos"), false);
    cbacabados = adicionarCaixa(QStringLiteral("cbacabados"), QStringLiteral("Listar Produtos Acabados"), true);
    cbcomponentes = adicionarCaixa(QStringLiteral("cbcomponentes"), QStringLiteral("Listar Componentes"), false);
    adicionarSecao(QStringLiteral("gbutilizar"), QStringLiteral(" Utilizar:  "));
    cbpreco_custo = adicionarCaixa(QStringLiteral("cbpreco_custo"), QStringLiteral("Preço de Custo dos Produtos"), true);
    cbpreco_venda = adicionarCaixa(QStringLiteral("cbpreco_venda"), QStringLiteral("Preço de Venda dos Produtos"), false);
    // Cost and sale price exclude each other. carregarDados and the price caption also handle
    // neither being ticked: the price stays empty and the value is worked out with 0.
    excluirMutuamente({cbpreco_custo, cbpreco_venda}, false);
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar:  "));
    cbagrupar_estrutura = adicionarCaixa(QStringLiteral("cbagrupar_estrutura"), QStringLiteral("Estrutura dos Produtos"), false);
    cbagrupar_grupo = adicionarCaixa(QStringLiteral("cbagrupar_grupo"), QStringLiteral("Grupo dos Produtos"), true);
    // One grouping has to be in force, since the sort order and the layout both depend on it; the
    // group of the products is the one handed over as the fallback.
    excluirMutuamenteSempreUma({cbagrupar_estrutura, cbagrupar_grupo}, cbagrupar_grupo);
    adicionarSecao(QStringLiteral("gbordenar"), QStringLiteral(" Ordenar:  "));
    cbordenar_descricao = adicionarCaixa(QStringLiteral("cbordenar_descricao"), QStringLiteral("Descrição"), true);

    // Puts the filters back to their starting state. Unticking the boxes runs the handlers
    // connected above, which also bring the visible group fields up to date.
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbgrupo, cbsubgrupo, cbempresa, cbclassificacao_fiscal, cbestrutura})
            c->setChecked(false);
        for (CampoCodigoRelatorio* c : {edtgrupo_inicial, edtgrupo_final, edtsubgrupo_inicial, edtsubgrupo_final,
                                         edtclassificacao_fiscal, edtestrutura})
            c->limpar();
        // Set here explicitly because toggled is not emitted when the group box was already
        // unticked, and the handler would then not lock this one.
        cbsubgrupo->setEnabled(false);
        // Read each time the defaults are applied, so the structure filter follows the parameter's
        // value at that moment.
        const bool estrutura = ParametroAtivo(QStringLiteral("USA_ESTRUTURA_PRODUTO"));
        cbestrutura->setEnabled(estrutura);
        for (QWidget* w : ControlesCodigo(edtestrutura))
            w->setEnabled(estrutura);
        cbempresa->setFocus();
    });
    usarBotaoFiltrar(true);
    definirTextoNoDestino(false);
    // Printing reads the work table that carregarDados fills and not query1, because the balances
    // at the date, the prices and the values exist only there.
    imprimirDeTbtemp(true);
    // Both layouts are built once, here; escolherLayout later picks one by these names, so a
    // renamed layout must be renamed there too.
    montarLayout(adicionarLayout(QStringLiteral("rl")), false);
    montarLayout(adicionarLayout(QStringLiteral("rlestrutura")), true);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

// The final group is shown only when a range of groups is in use, that is with the group box
// ticked and the subgroup box not. Both boxes' handlers call this, so the rule is kept in one
// place.
void Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::mostrarGrupos()
{
    const bool final = cbgrupo->isChecked() && !cbsubgrupo->isChecked();
    for (QWidget* w : ControlesCodigo(edtgrupo_final))
        w->setVisible(final);
}

// Proposes the lowest and highest subgroup of the initial group: for subgroups 3, 7 and 12 it
// fills 3 and 12. The search is made in the current company, even when the report covers several.
void Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::faixaSubgrupos()
{
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT MIN(CADASTRO), MAX(CADASTRO) FROM SUBGRUPO_PRODUTO "
                                         "WHERE EMPRESA = :EMPRESA AND GRUPO = :GRUPO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("GRUPO"), edtgrupo_inicial->valor());
    q.open();
    // MIN and MAX over no rows still return one row, with nulls. A group without subgroups
    // therefore leaves both fields as they are, and validarFiltros asks for them if they are
    // blank.
    if (q.field(0).isNull())
        return;
    edtsubgrupo_inicial->buscar(q.field(0).asInt());
    edtsubgrupo_final->buscar(q.field(1).asInt());
}

// Checks only the fields whose box is ticked, which are the ones condicoesComuns turns into
// conditions; a code left behind an unticked box neither blocks the report nor filters it.
void Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::validarFiltros()
{
    if (cbgrupo->isChecked()) {
        ExigirCodigo(edtgrupo_inicial,
                     QStringLiteral("Grupo de Produto Inicial não Informado. Preencha o Campo para Continuar..."));
        // The subgroup filter uses the initial group alone and empties the final one, so demanding
        // a final group here would refuse every subgroup report.
        if (!cbsubgrupo->isChecked())
            ExigirCodigo(edtgrupo_final,
                         QStringLiteral("Grupo de Produto Final não Informado. Preencha o Campo para Continuar..."));
    }
    if (cbsubgrupo->isChecked()) {
        // Read again within the initial group as it is now: a code left from
        // another group is refused where it was typed.
        for (CampoCodigoRelatorio* c : {edtsubgrupo_inicial, edtsubgrupo_final})
            c->conferirDigitado();
        ExigirCodigo(edtsubgrupo_inicial,
                     QStringLiteral("Subgrupo de Produto Inicial não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(edtsubgrupo_final,
                     QStringLiteral("Subgrupo de Produto Final não Informado. Preencha o Campo para Continuar..."));
    }
    if (cbclassificacao_fiscal->isChecked())
        ExigirCodigo(edtclassificacao_fiscal,
                     QStringLiteral("Classificação Fiscal do Produto não Informado. Preencha o Campo para Continuar..."));
    if (cbestrutura->isChecked())
        ExigirCodigo(edtestrutura, QStringLiteral("Estrutura do Produto não Informada. Preencha o Campo para Continuar..."));
    // An empty or unknown company would list nothing: refused like the other codes.
    if (cbempresa->isChecked())
        ExigirCodigo(empresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
}

// Also refreshes the filter texts, so the heading and the filter lines come from the same state of
// the form. The day is named only when it is not today, the same test by which carregarDados
// decides whether to undo documents.
QString Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::montarTitulo()
{
    montarFiltros();
    if (edtdata->dataValida() != HojeEstacao())
        return QStringLiteral("Mapa do Estoque dos Produtos do Dia: ") + edtdata->texto();
    return QStringLiteral("Mapa do Estoque dos Produtos");
}

// Writes the active filters as three parallel texts, for label, code and description, with one
// carriage return per line in each. The n-th line of one belongs with the n-th line of the others,
// so a line must be added to all three at once.
void Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::montarFiltros() const
{
    QString f1, f2, f3;
    const auto linha = [&](const QString& rotulo, const QString& codigo, const QString& descricao) {
        f1 += rotulo + QLatin1Char('\r');
        f2 += codigo + QLatin1Char('\r');
        f3 += descricao + QLatin1Char('\r');
    };
    const auto codigo = [&](const QString& rotulo, CampoCodigoRelatorio* c) {
        linha(rotulo, c->edit->text(), QStringLiteral(" - ") + c->nome->text());
    };
    if (cbempresa->isChecked())
        codigo(QStringLiteral("Empresa ==>"), empresa);
    // The date has no description, but its empty text still adds a line end to the third column;
    // without it the descriptions below would move up one line.
    linha(QStringLiteral("Data ==>"), edtdata->texto(), QString());
    // The conditions differ from those for subgroups in the same way as in condicoesComuns, so the
    // printed filters match the ones in the query.
    if (cbgrupo->isChecked() && !cbsubgrupo->isChecked()) {
        codigo(QStringLiteral("Grupo Inicial ==>"), edtgrupo_inicial);
        codigo(QStringLiteral("Grupo Final ==>"), edtgrupo_final);
    }
    if (cbsubgrupo->isChecked()) {
        codigo(QStringLiteral("Grupo ==>"), edtgrupo_inicial);
        codigo(QStringLiteral("Subgrupo Inicial ==>"), edtsubgrupo_inicial);
        codigo(QStringLiteral("Subgrupo Final ==>"), edtsubgrupo_final);
    }
    if (cbclassificacao_fiscal->isChecked())
        codigo(QStringLiteral("Classificação Fiscal ==>"), edtclassificacao_fiscal);
    if (cbestrutura->isChecked())
        codigo(QStringLiteral("Estrutura ==>"), edtestrutura);
    FiltroRelatorio1 = f1;
    FiltroRelatorio2 = f2;
    FiltroRelatorio3 = f3;
}

// Adds the conditions shared by the product query and the document queries. The caller must
// already have written a WHERE with a condition and joined PRODUTO as PR, since each piece starts
// with AND. The company column is passed in because one query filters it on the product and the
// others on the document header.
void Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::condicoesComuns(SqlRelatorio& sql,
                                                                     const QString& colunaEmpresa) const
{
    if (cbempresa->isChecked()) {
        sql << QStringLiteral("AND %1 = :EMPRESA").arg(colunaEmpresa);
        sql.parametro(QStringLiteral("EMPRESA"), empresa->valor());
    }
    // The subgroup filter wins over the group range. With group 5 and subgroups 2 to 8 the query
    // asks for GRUPO = 5 and SUBGRUPO between 2 and 8; the final group is not read.
    if (cbsubgrupo->isChecked()) {
        // Each parameter is set only next to the text that names it, so the query has no parameter
        // without a place or place without a value.
        sql << QStringLiteral("AND PR.GRUPO = :GRUPO AND PR.SUBGRUPO BETWEEN :SUBGRUPO_INICIAL AND :SUBGRUPO_FINAL");
        sql.parametro(QStringLiteral("GRUPO"), edtgrupo_inicial->valor());
        sql.parametro(QStringLiteral("SUBGRUPO_INICIAL"), edtsubgrupo_inicial->valor());
        sql.parametro(QStringLiteral("SUBGRUPO_FINAL"), edtsubgrupo_final->valor());
    } else if (cbgrupo->isChecked()) {
        sql << QStringLiteral("AND PR.GRUPO BETWEEN :GRUPO_INICIAL AND :GRUPO_FINAL");
        sql.parametro(QStringLiteral("GRUPO_INICIAL"), edtgrupo_inicial->valor());
        sql.parametro(QStringLiteral("GRUPO_FINAL"), edtgrupo_final->valor());
    }
    if (cbclassificacao_fiscal->isChecked()) {
        sql << QStringLiteral("AND PR.CLASSIFICACAO_FISCAL = :CLASSIFICACAO_FISCAL");
        sql.parametro(QStringLiteral("CLASSIFICACAO_FISCAL"), edtclassificacao_fiscal->texto());
    }
    if (cbestrutura->isChecked()) {
        sql << QStringLiteral("AND PR.ESTRUTURA_PRODUTO = :ESTRUTURA");
        sql.parametro(QStringLiteral("ESTRUTURA"), edtestrutura->texto());
    }
    if (!cbinativos->isChecked())
        sql << QStringLiteral("AND PR.INATIVO <> '2'");
    // The products: a material is stored classified "Acabado" by the material
    // screen, and is listed only when it is also marked as a product.
    sql << QStringLiteral("AND (PR.TIPO_PRODUTO = '2' OR PR.TIPO_MATERIA_PRIMA IS DISTINCT FROM '2')");
}

// Selects the products with the balance they have now, followed by the company at position 15,
// where carregarDados reads it.
void Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::montarConsulta(SqlRelatorio& sql)
{
    // The condition on CADASTRO is there to open the WHERE, so that whatever follows can start
    // with AND, whichever filters are ticked.
    sql << QStringLiteral("SELECT %1, PR.EMPRESA").arg(eg::colunas()) << QStringLiteral("FROM PRODUTO PR")
        << QString::fromLatin1(eg::juncoes) << QStringLiteral("WHERE PR.CADASTRO IS NOT NULL");
    condicoesComuns(sql, QStringLiteral("PR.EMPRESA"));
    // The classification is tested only when exactly one of the two boxes is ticked. With both or
    // neither ticked, no condition on it is added.
    if (cbcomponentes->isChecked() != cbacabados->isChecked())
        sql << (cbcomponentes->isChecked() ? QStringLiteral("AND PR.CLASSIFICACAO_PRODUTO = 'Componente'")
                                           : QStringLiteral("AND PR.CLASSIFICACAO_PRODUTO = 'Acabado'"));
    // Turns the three boxes into one comparison: positive and zero give >= 0, negative and zero
    // give <= 0, positive and negative give <> 0. All three ticked, or none, leave the text empty
    // and the balance unfiltered. The comparison reads PR.SALDO, the balance stored now.
    const bool positivo = cbpositivo->isChecked(), negativo = cbnegativo->isChecked(), zerado = cbzerado->isChecked();
    QString saldo;
    if (positivo && negativo && !zerado)
        saldo = QStringLiteral("<> 0");
    else if (positivo && !negativo && zerado)
        saldo = QStringLiteral(">= 0");
    else if (positivo && !negativo && !zerado)
        saldo = QStringLiteral("> 0");
    else if (!positivo && negativo && zerado)
        saldo = QStringLiteral("<= 0");
    else if (!positivo && negativo && !zerado)
        saldo = QStringLiteral("< 0");
    else if (!positivo && !negativo && zerado)
        saldo = QStringLiteral("= 0");
    if (!saldo.isEmpty())
        sql << QStringLiteral("AND PR.SALDO ") + saldo;
    // A code of several companies takes the columns of the lowest company's product.
    sql << QStringLiteral("ORDER BY PR.EMPRESA, PR.CADASTRO");
}

// Returns one query per entry of documentos, in the same order; carregarDados relies on that order
// to pair each query with its caption. Each query sums the movements after the date by product
// columns, kind and company, so many documents of a product arrive as few rows.
QList<SqlRelatorio> Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::ConsultasDocumentos()
{
    QList<SqlRelatorio> consultas;
    const QDate data = edtdata->dataValida();
    for (const eg::Documento& d : eg::documentos) {
        // Decoded as UTF-8 because of the accent in 'Saída'; read as Latin-1 the literal would
        // become a different text from the one stored in the other sources' kind.
        const QString tipo = QString::fromUtf8(d.tipo);
        SqlRelatorio sql;
        // The three texts go in through a single arg call, which replaces them in one pass, so a
        // percent sign inside one of them is not taken for a placeholder. A null quantity counts
        // as 0.
        sql << QStringLiteral("SELECT %1, SUM(COALESCE(%2, 0)) I_QUANTIDADE, %3 TIPO, PR.EMPRESA")
                   .arg(eg::colunas(), QString::fromLatin1(d.quantidade), tipo)
            << QStringLiteral("FROM ") + QString::fromUtf8(d.tabelas)
            // "+ 0": the documents are not reached product by product but
            // read through their date index, the product found by its key.
            << QStringLiteral("JOIN PRODUTO PR ON PR.EMPRESA = H.EMPRESA AND PR.CADASTRO = %1 + 0")
                   .arg(QString::fromLatin1(d.produto))
            << QString::fromLatin1(eg::juncoes)
            << QStringLiteral("WHERE %1 >= :APOS AND PR.CLASSIFICACAO_PRODUTO = 'Acabado'").arg(QString::fromLatin1(d.data));
        if (*d.condicoes)
            sql << QString::fromUtf8(d.condicoes);
        // Together with >= this takes documents from the start of the next day on. For the 10th, a
        // document of the 10th at 18:00 stays in the balance and one of the 11th at 00:00 is
        // undone.
        sql.parametro(QStringLiteral("APOS"), InicioAposDia(data));
        // The company on the header, so that its issue-date index is read.
        condicoesComuns(sql, QStringLiteral("H.EMPRESA"));
        // A code of several companies takes the columns of the lowest company's product.
        sql << QStringLiteral("GROUP BY %1, %2, PR.EMPRESA").arg(eg::colunas(), tipo)
            << QStringLiteral("ORDER BY PR.EMPRESA");
        consultas << sql;
    }
    return consultas;
}

// Gathers the balances, undoes the later documents if needed, then rebuilds and fills the work
// table. Returns false when no row is left to print.
bool Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::carregarDados()
{
    // Starts again at zero on each run and counts the document queries actually opened, so it
    // stays at 0 for a report of today.
    consultasDocumentos_ = 0;
    EstoqueProdutosNaData estoque(eg::ColunaDescricao);
    {
        EscopoProgresso progresso(QStringLiteral("Buscando dados dos Produtos."));
        // Going to the last row first makes recordCount cover the whole result for the progress
        // bar; first() then rewinds, without which the loop would see only the last row.
        query1->last();
        progresso.contar(query1->recordCount());
        for (query1->first(); !query1->eof(); query1->next()) {
            const QVariantList v = eg::lerColunas(*query1);
            estoque.somarSaldoAtual(query1->field(eg::NumeroColunas).asInt(), v[eg::ColunaCadastro].toInt(), v,
                                    v[eg::ColunaSaldo].toDouble());
            progresso.avancar();
        }
    }
    // Today's balance is the stored one, so the document queries are skipped. For an earlier day
    // the stored balance is taken back: 100 now, with 30 issued after that day, was 130.
    if (edtdata->dataValida() != HojeEstacao()) {
        const QList<SqlRelatorio> consultas = ConsultasDocumentos();
        for (qsizetype n = 0; n < consultas.size(); ++n) {
            // The index n picks the caption from documentos, which works only while
            // ConsultasDocumentos adds a query for every entry, without skipping one.
            EscopoProgresso progresso(QString::fromUtf8(eg::documentos[n].legenda));
            db::Query q(*trgeral);
            consultas[n].aplicar(q);
            q.open();
            ++consultasDocumentos_;
            q.last();
            progresso.contar(q.recordCount());
            for (q.first(); !q.eof(); q.next()) {
                const QVariantList v = eg::lerColunas(q);
                // Hands over the company, the product code, its columns and its stored balance,
                // then the kind and the quantity. The kind is trimmed, since one source reads it
                // from a column and padding would make it differ from the plain word.
                estoque.desfazer(q.field(eg::NumeroColunas + 2).asInt(), v[eg::ColunaCadastro].toInt(), v,
                                 v[eg::ColunaSaldo].toDouble(),
                                 q.field(eg::NumeroColunas + 1).asString().trimmed(),
                                 q.field(eg::NumeroColunas).asDouble());
                progresso.avancar();
            }
        }
    }

    using db::FieldType;
    // The table is closed and its fields cleared before being defined again, so a second run on
    // the same form does not add the fields twice.
    tbtemp->close();
    tbtemp->clearFields();
    // The first fifteen fields follow colunas() one for one, because rows are added by position
    // and not by name; the last three take the values computed for each row.
    const struct {
        const char* nome;
        FieldType tipo;
        int tamanho;
    } campos[] = {{"PR_GRUPO", FieldType::Integer, 0},          {"G_DESCRICAO_GRUPO", FieldType::VarChar, 50},
                  {"PR_SUBGRUPO", FieldType::Integer, 0},       {"S_DESCRICAO_SUBGRUPO", FieldType::VarChar, 50},
                  {"PR_ESTRUTURA", FieldType::VarChar, 20},     {"E_DESCRICAO_ESTRUTURA", FieldType::VarChar, 50},
                  {"PR_CADASTRO", FieldType::Integer, 0},       {"PR_DESCRICAO", FieldType::VarChar, 120},
                  {"PR_UNIDADE", FieldType::VarChar, 3},        {"PR_REFERENCIA", FieldType::VarChar, 20},
                  {"PR_PRECO_VENDA", FieldType::Double, 0},     {"PR_SALDO", FieldType::Double, 0},
                  {"PR_CUBAGEM", FieldType::Double, 0},         {"PR_PRECO_CUSTO", FieldType::Double, 0},
                  {"PR_ESPESSURA_TECNICA", FieldType::VarChar, 70},
                  // The chosen price, the line's volume and value.
                  {"PRECO", FieldType::Double, 0},              {"VOLUME", FieldType::Double, 0},
                  {"VALOR", FieldType::Double, 0}};
    for (const auto& c : campos)
        tbtemp->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    tbtemp->open();
    LinhasTabelaTrabalho linhas(*tbtemp);
    for (ProdutoEstoqueNaData& p : estoque.produtos()) {
        QVariantList v = p.colunas;
        // Prices are rounded to 2 places and the cubage to 3 before anything is multiplied, so the
        // value and the volume are worked out from the same figures the row stores. A half goes
        // away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
        const double venda = os::roundHalfAway(v[10].toDouble(), 2);
        const double cubagem = os::roundHalfAway(v[12].toDouble(), 3);
        const double custo = os::roundHalfAway(v[13].toDouble(), 2);
        v[10] = venda;
        // Replaces the balance stored now with the one accumulated for the chosen day; the columns
        // from the queries still hold the former.
        v[11] = p.saldo;
        v[12] = cubagem;
        v[13] = custo;
        const QVariant preco = cbpreco_custo->isChecked()   ? QVariant(custo)
                               : cbpreco_venda->isChecked() ? QVariant(venda)
                                                            : QVariant();
        const ValorProdutoEstoque valor = ValorEstoqueProduto(cubagem, p.saldo, preco.toDouble());
        // Appended in the order of the last three fields of the table: PRECO, VOLUME, VALOR.
        v << preco << valor.volume << valor.valor;
        linhas.adicionar(std::move(v));
    }
    // Chooses whether descriptions or codes lead the sort. The other one of each pair follows as a
    // tie-break, so two groups with the same description but codes 4 and 9 stay apart and do not
    // mix their products.
    const bool descricao = cbordenar_descricao->isChecked();
    QStringList ordem;
    // The grouping columns come first because the layout starts a new group whenever they change;
    // rows of one group that were not adjacent would print as several groups with partial totals.
    if (cbagrupar_estrutura->isChecked())
        ordem = descricao ? QStringList{"E_DESCRICAO_ESTRUTURA", "PR_ESTRUTURA", "S_DESCRICAO_SUBGRUPO", "PR_SUBGRUPO",
                                        "PR_DESCRICAO", "PR_CADASTRO"}
                          : QStringList{"PR_ESTRUTURA", "E_DESCRICAO_ESTRUTURA", "PR_SUBGRUPO", "S_DESCRICAO_SUBGRUPO",
                                        "PR_CADASTRO", "PR_DESCRICAO"};
    else
        ordem = descricao ? QStringList{"G_DESCRICAO_GRUPO", "PR_GRUPO", "S_DESCRICAO_SUBGRUPO", "PR_SUBGRUPO",
                                        "PR_DESCRICAO", "PR_CADASTRO"}
                          : QStringList{"PR_GRUPO", "G_DESCRICAO_GRUPO", "PR_SUBGRUPO", "S_DESCRICAO_SUBGRUPO",
                                        "PR_CADASTRO", "PR_DESCRICAO"};
    // Sorted before being loaded, since the layout prints the table in the order in which it was
    // filled.
    linhas.ordenar(ordem);
    linhas.carregar();
    return tbtemp->recordCount() > 0;
}

// Reads the same box that decided the sort order in carregarDados, so the groups of the layout
// match the order of the rows.
LayoutRelatorio* Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::escolherLayout()
{
    return layoutRelatorio(cbagrupar_estrutura->isChecked() ? QStringLiteral("rlestrutura") : QStringLiteral("rl"));
}

// Fills one layout, by structure or by group and subgroup. It runs in the constructor, so whatever
// depends on the boxes or parameters is given as a function evaluated while printing and not as a
// fixed value.
void Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo::montarLayout(LayoutRelatorio& lr, bool porEstrutura)
{
    using report::px;
    lr.imprimeAposConfigurar = false;
    report::Layout& l = lr.relatorio.layout();
    l.page.margins = QMarginsF(report::mm(5), report::mm(10), report::mm(5), report::mm(10));
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(12);
    MontarFaixaFiltrosRelatorio(l, linha, 6);
    // A function and not a stored flag, so a change of the parameter is seen at the next print
    // without building the form again.
    const auto complemento = [] { return ParametroAtivo(QStringLiteral("USA_COMPLEMENTO_PRODUTO")); };
    MontarColunasRelatorio(l,
                           {{"Código", "PR_CADASTRO", 0, 40, true, "", Qt::AlignRight},
                            {"Descrição do Produto", "PR_DESCRICAO", 45, 255, false},
                            {"UN", "PR_UNIDADE", 303, 20, false, nullptr, Qt::AlignHCenter},
                            {"Ref.", "PR_REFERENCIA", 326, 74, false},
                            {"", "PRECO", 403, 60, true, ",0.000"},
                            {"Peças", "PR_SALDO", 466, 64, true, ",0.000"},
                            {"Volume", "VOLUME", 533, 64, true, ",0.000"},
                            {"M³", "PR_CUBAGEM", 600, 56, true, ",0.000"},
                            {"Total", "VALOR", 659, 88, true, ",0.000"}},
                           linha);
    // The price caption names the price chosen; with a complement the
    // cubage is not shown and the group layout names the product by it.
    const auto semComplemento = [complemento](const report::Context&) { return !complemento(); };
    // The columns were created together by MontarColunasRelatorio, so the ones to hide are
    // searched for afterwards: the heading by its text, the detail by its field. Renaming the M³
    // caption above without changing it here would leave the heading visible over an empty column.
    for (report::Band* banda : {&l.columnHeader, &l.detail})
        for (report::Element& e : banda->elements) {
            if (e.field == QLatin1String("PR_CUBAGEM") || e.text == QStringLiteral("M³"))
                e.setPrintWhen(semComplemento);
            if (!porEstrutura && e.field == QLatin1String("PR_DESCRICAO"))
                e.setPrintWhen(semComplemento);
        }
    // Placed exactly over the description, at 45 and 255 wide, with the opposite condition, so one
    // of the two prints and they do not overlap. The structure layout keeps the plain description.
    if (!porEstrutura)
        l.detail.addField({px(45), 0, px(255), linha}, QStringLiteral("PR_ESPESSURA_TECNICA"))
            .setPrintWhen([complemento](const report::Context&) { return complemento(); });
    // Fills the heading left blank for the PRECO column, with the same position and width, so both
    // must be moved together.
    l.columnHeader.addComputed({px(403), 0, px(60), linha},
                               [this](const report::Context&) {
                                   return cbpreco_custo->isChecked()   ? QStringLiteral("Preço Custo")
                                          : cbpreco_venda->isChecked() ? QStringLiteral("Preço Venda")
                                                                       : QString();
                               },
                               QString(), Qt::AlignRight)
        .setBold();
    // A total line: the caption (a description of the row, or a fixed text) and the four sums.
    const auto totais = [&](report::Band& banda, std::function<QString(const report::Context&)> legenda, bool reais) {
        // Leaves 4 units beyond the text line, 3 of which go above the text so that it clears the
        // rule drawn at the top from the first sum onwards.
        banda.height = linha + px(4);
        banda.addLine(px(1), px(466), -1, 0.5);
        // The caption ends at 463, just before the first sum at 466, and is aligned right so that
        // it reads straight into the figures.
        banda.addComputed({0, px(3), px(463), linha}, std::move(legenda), QString(), Qt::AlignRight).setBold();
        // Same positions and widths as the columns above, so each sum falls under its own column;
        // a column moved there must be moved here as well.
        for (const auto& [campo, x, largura] : {std::tuple{"PR_SALDO", 466, 64}, std::tuple{"VOLUME", 533, 64},
                                                std::tuple{"PR_CUBAGEM", 600, 56}}) {
            report::Element& e = banda.addTotal({px(x), px(3), px(largura), linha}, report::TotalKind::Sum,
                                                QString::fromLatin1(campo), QStringLiteral(",0.000"));
            e.setBold();
            // The cubage total follows its column and disappears with it when the complement is in
            // use.
            if (QLatin1String(campo) == QLatin1String("PR_CUBAGEM"))
                e.setPrintWhen(semComplemento);
        }
        banda.addTotal({px(659), px(3), px(88), linha}, report::TotalKind::Sum, QStringLiteral("VALOR"),
                       reais ? QStringLiteral("R$ ,0.000") : QStringLiteral(",0.000"))
            .setBold();
    };
    const auto campo = [](const char* nome) {
        // The returned function keeps its own copy of the field name, because it is called while
        // printing, long after this method has ended.
        return [c = QString::fromLatin1(nome)](const report::Context& ctx) { return ctx.text(c); };
    };
    const auto cabecalho = [&](report::Group& g, const char* codigo, const char* descricao) {
        g.header.height = linha + px(2);
        // Prints code and description across the full width. The two names are captured by value
        // for the same reason: the pointers are only converted here, once.
        g.header.addComputed({0, px(2), l.width(), linha},
                             [c = QString::fromLatin1(codigo), d = QString::fromLatin1(descricao)](const report::Context& ctx) {
                                 return ctx.text(c) + QStringLiteral(" - ") + ctx.text(d);
                             })
            .setBold();
    };
    // The lines add up every company's product of one code and description:
    // a group (structure, subgroup) is one where its code and description agree.
    if (porEstrutura) {
        // One level only: the rows are also sorted by subgroup within the structure, but no
        // subgroup totals are printed in this layout.
        auto& g = l.addGroup(QStringLiteral("PR_ESTRUTURA"),
                             QStringList{QStringLiteral("PR_ESTRUTURA"), QStringLiteral("E_DESCRICAO_ESTRUTURA")});
        cabecalho(g, "PR_ESTRUTURA", "E_DESCRICAO_ESTRUTURA");
        totais(g.footer, campo("E_DESCRICAO_ESTRUTURA"), false);
    } else {
        const QStringList grupo{QStringLiteral("PR_GRUPO"), QStringLiteral("G_DESCRICAO_GRUPO")};
        auto& g = l.addGroup(QStringLiteral("PR_GRUPO"), grupo);
        cabecalho(g, "PR_GRUPO", "G_DESCRICAO_GRUPO");
        totais(g.footer, campo("G_DESCRICAO_GRUPO"), false);
        // The subgroup's key includes the group's. Otherwise subgroup 1 at the end of group 2 and
        // subgroup 1 at the start of group 3, if described alike, would look like no change.
        auto& s = l.addGroup(QStringLiteral("PR_SUBGRUPO"),
                             grupo + QStringList{QStringLiteral("PR_SUBGRUPO"), QStringLiteral("S_DESCRICAO_SUBGRUPO")});
        // Subgroups get only a footer, with their description as the caption of the totals; the
        // group has a header as well.
        totais(s.footer, campo("S_DESCRICAO_SUBGRUPO"), false);
    }
    // The overall total uses the same line as the groups, with a fixed caption, and is the only
    // one that prints the value with the currency sign.
    totais(l.summary, [](const report::Context&) { return QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"); }, true);
    MontarRodapePadrao(l, false);
}
