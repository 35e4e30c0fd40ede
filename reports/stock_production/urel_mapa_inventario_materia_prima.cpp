/*
 * Prints or exports a stock inventory of products and raw materials, with balances for today or a
 * chosen day, valued at one of four prices. Two paths lead to the rows. The family, group and
 * summarised structure groupings print query1 as the database filtered and sorted it. The other
 * listings merge query1 into an EstoqueNaData, add later movements when the chosen day is not
 * today, filter by balance sign and fill the work table tbtemp. leConsultaDireto decides the path,
 * and the layouts' data sources, the query and the CSV export have to agree with it.
 */
#include "reports/stock_production/urel_mapa_inventario_materia_prima.h"

#include "frames/relatorio_filtros.h"
#include "materials/estrutura_materia_prima_codigo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace inventario_materia_prima {

// An item column of the queries: its expression and the name the rows give it.
struct Coluna {
    QString expressao;
    QString nome;
};

// Table and columns of one movement source; all constants of the program.
struct FonteMovimento {
    // Progress caption shown while lerMovimentos reads this source.
    const char* legenda;
    const char* tabelas;     // items I with their header E (and nature N)
    const char* colunaItem;  // the item code in I
    // Also tells whether the source has a header table: a name starting with "E." makes
    // ConsultasMovimento add the header's company to the conditions.
    const char* colunaData;
    // Goes into the SELECT list and into GROUP BY alike, so it has to be a bare expression without
    // an alias.
    const char* tipo;        // the kind as an expression
    const char* condicoes;   // further conditions, or empty
};

// The order counts: lerMovimentos pairs the n-th query with the n-th caption. The two kinds of
// invoice need a given status and a nature whose CONTROLA_ESTOQUE is '2', while the other sources
// take their rows without such a test. An outgoing invoice marked NOTA_ENTRADA = '2' counts as an
// entry. Stock adjustments have no header and take the kind from their own TIPO column.
const FonteMovimento fontes[] = {
    {"Buscando dados das Notas de Entrada.",
     "IT_ENTRADA I JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO "
     "JOIN NATUREZA_OPERACAO N ON N.EMPRESA = E.EMPRESA AND N.CADASTRO = E.NATUREZA",
     "I.MATERIA_PRIMA", "E.RECEBIMENTO", "'Entrada'", "E.STATUS = 'Lançada' AND N.CONTROLA_ESTOQUE = '2'"},
    {"Buscando dados das Notas de Saida.",
     "IT_NOTA I JOIN NOTA E ON E.EMPRESA = I.EMPRESA AND E.SERIE = I.SERIE AND E.NUMERO = I.NUMERO "
     "JOIN NATUREZA_OPERACAO N ON N.EMPRESA = E.EMPRESA AND N.CADASTRO = E.NATUREZA_OPERACAO",
     "I.PRODUTO", "E.EMISSAO", "CASE WHEN E.NOTA_ENTRADA = '2' THEN 'Entrada' ELSE 'Saída' END",
     "E.STATUS = 'NFE Autorizada' AND N.CONTROLA_ESTOQUE = '2'"},
    {"Buscando dados das Requisições de Materiais.",
     "IT_REQUISICAO_MATERIAL I JOIN REQUISICAO_MATERIAL E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO",
     "I.MATERIA_PRIMA", "E.EMISSAO", "'Saída'", ""},
    {"Buscando dados dos Acertos de Estoque dos Materiais.", "ACERTO_ESTOQUE_MATERIA_PRIMA I", "I.MATERIA_PRIMA",
     "I.DATA", "I.TIPO", ""},
    {"Buscando dados das Entradas de Material.",
     "IT_ENTRADA_ESTOQUE_MATERIAL I JOIN ENTRADA_ESTOQUE_MATERIAL E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO",
     "I.MATERIA_PRIMA", "E.EMISSAO", "'Entrada'", ""},
};

} // namespace inventario_materia_prima

using inventario_materia_prima::FonteMovimento;

namespace {

// A material's row as both listings select it: its first fifteen columns.
LinhaEstoqueNaData lerLinhaEstoque(const db::Query& q)
{
    // Fields are read by position, so this order must match colunasItem column by column. The kind
    // and the quantity are not set here: balance rows have none, and lerMovimentos fills them from
    // fields 15 and 16.
    LinhaEstoqueNaData l;
    l.cadastro = q.field(0).asInt();
    l.descricao = q.field(1).asString();
    l.unidade = q.field(2).asString();
    l.tipoMaterial = q.field(3).asString();
    l.tipoProduto = q.field(4).asString();
    l.saldo = q.field(5).asDouble();
    // Standard cost, average cost, last cost and sale price, in the order colunasItem selects
    // them. The four travel together, and the basis given to EstoqueNaData's constructor says
    // which one is wanted.
    l.precos = {q.field(6).asDouble(), q.field(7).asDouble(), q.field(8).asDouble(), q.field(9).asDouble()};
    l.localizacao = q.field(10).asString();
    l.minima = q.field(11).asDouble();
    l.classificacaoFiscal = q.field(12).asString();
    // Fields 13 and 14 carry the account plan when the listing is grouped by it and the structure
    // otherwise, so the same two members serve both groupings.
    l.grupo = q.field(13).asString();
    l.descricaoGrupo = q.field(14).asString();
    return l;
}

} // namespace

Tfrmrel_mapa_inventario_materia_prima::Tfrmrel_mapa_inventario_materia_prima(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_inventario_materia_prima"),
                     QStringLiteral("Mapa do Inventário de Conferência..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbdata = adicionarCaixa(QStringLiteral("cbdata"), QStringLiteral("Data"), false);
    edtdata = adicionarData(QStringLiteral("edtdata"), QStringLiteral("Data"));
    edtdata->mensagemInvalida = QStringLiteral("Data não Informada ou Inválida. Verifique...");
    // Ties the label and the edit to the box, as is done below for the other filters. A filter
    // whose box is unticked is left out of the query, whatever its fields still hold.
    filtroDaCaixa(cbdata, {edtdata->rotulo, edtdata->edit});

    cbestrutura = adicionarCaixa(QStringLiteral("cbestrutura"), QStringLiteral("Estrutura do Material"), false);
    estrutura = adicionarFaixaCodigosTexto(
        QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"), cadastros::estruturaMateriaPrima(),
        MascaraEstruturaMateriaPrima, TamanhoChaveEstruturaMateriaPrima,
        {QStringLiteral("Estrutura Inicial"), QStringLiteral("Estrutura Final")},
        {QStringLiteral("Descrição da Estrutura Inicial"), QStringLiteral("Descrição da Estrutura Final")},
        QStringLiteral("0"), QStringLiteral("999999999"));
    filtroDaCaixa(cbestrutura, ControlesCodigo(estrutura.inicial) + ControlesCodigo(estrutura.final));

    cbplano_contas = adicionarCaixa(QStringLiteral("cbplano_contas"), QStringLiteral("Plano de Contas"), false);
    plano_contas = adicionarFaixaCodigosTexto(
        QStringLiteral("plano_contas"), QStringLiteral("descricao_plano_contas"), cadastros::planoContas(),
        MascaraPlanoContas, 20, {QStringLiteral("Plano de Contas Inicial"), QStringLiteral("Plano de Contas Final")},
        {QStringLiteral("Descrição do Plano de Contas Inicial"), QStringLiteral("Descrição do Plano de Contas Final")},
        QStringLiteral("0"), QStringLiteral("999999999999999999"));
    filtroDaCaixa(cbplano_contas, ControlesCodigo(plano_contas.inicial) + ControlesCodigo(plano_contas.final));

    // Builds a box with its code field and stores both in the members passed by reference. The
    // object names derive from one word: "familia" gives cbfamilia, familia and descricao_familia.
    const auto codigo = [this](QCheckBox*& caixa, CampoCodigoRelatorio*& campo, const QString& nome,
                               const QString& texto, const CadastroCodigo& cadastro) {
        caixa = adicionarCaixa(QStringLiteral("cb") + nome, texto, false);
        campo = adicionarCodigo(nome, QStringLiteral("descricao_") + nome, cadastro, texto,
                                QStringLiteral("Descrição"));
        filtroDaCaixa(caixa, ControlesCodigo(campo));
    };
    codigo(cbfamilia, edtfamilia, QStringLiteral("familia"), QStringLiteral("Família do Material"),
           cadastros::familiaMateriaPrima());
    codigo(cbgrupo_material, edtgrupo_material, QStringLiteral("grupo_material"), QStringLiteral("Grupo do Material"),
           cadastros::grupoMateriaPrima());
    codigo(cbgrupo_produto, edtgrupo_produto, QStringLiteral("grupo_produto"), QStringLiteral("Grupo do Produto"),
           cadastros::grupoProduto());

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cbprodutos = adicionarCaixa(QStringLiteral("cbprodutos"), QStringLiteral("Produtos"), true);
    cbmateria_prima = adicionarCaixa(QStringLiteral("cbmateria_prima"), QStringLiteral("Matéria Prima"), true);
    cbsaldo_positivo = adicionarCaixa(QStringLiteral("cbsaldo_positivo"), QStringLiteral("Itens com Saldo Positivo"), true);
    cbsaldo_zerado = adicionarCaixa(QStringLiteral("cbsaldo_zerado"), QStringLiteral("Itens com Saldo Zerado"), false);
    cbsaldo_negativo = adicionarCaixa(QStringLiteral("cbsaldo_negativo"), QStringLiteral("Itens com Saldo Negativo"), false);
    cblistar_inativos = adicionarCaixa(QStringLiteral("cblistar_inativos"), QStringLiteral("Listar Itens Inativos"), false);
    cblistar_nao_controla = adicionarCaixa(QStringLiteral("cblistar_nao_controla"),
                                           QStringLiteral("Listar Itens que não Controlam Estoque"), false);
    cbnao_listar_valores = adicionarCaixa(QStringLiteral("cbnao_listar_valores"), QStringLiteral("Não Listar Valores"), false);
    cbbloco_k = adicionarCaixa(QStringLiteral("cbbloco_k"), QStringLiteral("Listar Produtos do Bloco K"), false);
    // One item kind at least stays ticked.
    const auto umDosDois = [this](QCheckBox* a, QCheckBox* b) {
        connect(a, &QCheckBox::toggled, this, [b](bool marcada) {
            if (!marcada && !b->isChecked())
                b->setChecked(true);
        });
    };
    // Connected in both directions, so unticking either box ticks the other if that one was off.
    // This cannot loop: the setChecked(true) it causes emits toggled(true), which the handler
    // ignores. condicoesItem relies on this when it treats "not products" as "raw material".
    umDosDois(cbprodutos, cbmateria_prima);
    umDosDois(cbmateria_prima, cbprodutos);

    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbnenhum = adicionarCaixa(QStringLiteral("cbnenhum"), QStringLiteral("Nenhum"), true);
    cbagrupar_estrutura = adicionarCaixa(QStringLiteral("cbagrupar_estrutura"), QStringLiteral("Estrutura"), false);
    cbagrupar_estrutura_resumido = adicionarCaixa(QStringLiteral("cbagrupar_estrutura_resumido"),
                                                  QStringLiteral("Estrutura (Resumido)"), false);
    cbagrupar_plano_contas = adicionarCaixa(QStringLiteral("cbagrupar_plano_contas"), QStringLiteral("Plano de Contas"), false);
    cbagrupar_familia = adicionarCaixa(QStringLiteral("cbagrupar_familia"), QStringLiteral("Família do Material"), false);
    cbagrupar_grupo = adicionarCaixa(QStringLiteral("cbagrupar_grupo"), QStringLiteral("Grupo do Material"), false);
    const QList<QCheckBox*> agrupar{cbnenhum, cbagrupar_estrutura, cbagrupar_estrutura_resumido,
                                    cbagrupar_plano_contas, cbagrupar_familia, cbagrupar_grupo};
    // The groupings exclude one another and cbnenhum is the fallback, so the if chains over these
    // boxes in the methods below need not handle combinations.
    excluirMutuamenteSempreUma(agrupar, cbnenhum);
    // The groupings read straight from the query print today's balance: no
    // reference date is offered, so none is printed without being applied.
    for (QCheckBox* c : agrupar)
        connect(c, &QCheckBox::toggled, this, [this] {
            // The state is worked out from the boxes and not from the signal's argument, so it
            // does not matter which box fired. A change of grouping toggles two boxes and runs
            // this twice, and the last run leaves the right state.
            const bool direto = leConsultaDireto();
            if (direto)
                cbdata->setChecked(false);
            cbdata->setEnabled(!direto);
            // The summarised layout has no minimum, price or total columns, so there are no values
            // to hide: the box is cleared and locked until another grouping is chosen.
            const bool resumido = cbagrupar_estrutura_resumido->isChecked();
            if (resumido)
                cbnao_listar_valores->setChecked(false);
            cbnao_listar_valores->setEnabled(!resumido);
        });

    adicionarSecao(QStringLiteral("gbordenar"), QStringLiteral(" Ordenar por "));
    cbnumerica = adicionarCaixa(QStringLiteral("cbnumerica"), QStringLiteral("Numérica"), false);
    cbalfabetica = adicionarCaixa(QStringLiteral("cbalfabetica"), QStringLiteral("Alfabética"), true);
    // The queries and the work table's sort look at cbalfabetica alone: ticked means by
    // description, unticked means by code.
    excluirMutuamente({cbnumerica, cbalfabetica}, false);

    adicionarSecao(QStringLiteral("gbpreco"), QStringLiteral(" Utilizar Preço "));
    cbcusto_padrao = adicionarCaixa(QStringLiteral("cbcusto_padrao"), QStringLiteral("Custo Padrão"), false);
    cbcusto_medio = adicionarCaixa(QStringLiteral("cbcusto_medio"), QStringLiteral("Custo Médio"), true);
    cbultimo_custo = adicionarCaixa(QStringLiteral("cbultimo_custo"), QStringLiteral("Ultimo Custo"), false);
    cbpreco_venda = adicionarCaixa(QStringLiteral("cbpreco_venda"), QStringLiteral("Preço de Venda"), false);
    // One price basis stays ticked, with average cost as the fallback. basePreco and the price
    // column in montarConsulta both end on average cost as well, and the two must keep the same
    // choice for the two paths to value stock alike.
    excluirMutuamenteSempreUma({cbcusto_padrao, cbcusto_medio, cbultimo_custo, cbpreco_venda}, cbcusto_medio);

    // Besides clearing the filters, the reset has to enable cbdata and cbnao_listar_valores again,
    // because the grouping handler above may have left either of them disabled.
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbdata, cbestrutura, cbplano_contas, cbfamilia, cbgrupo_material, cbgrupo_produto})
            c->setChecked(false);
        edtdata->edit->clear();
        for (CampoCodigoRelatorio* c : {edtfamilia, edtgrupo_material, edtgrupo_produto})
            c->limpar();
        cbdata->setEnabled(true);
        cbnao_listar_valores->setEnabled(true);
        cbdata->setFocus();
    });

    usarBotaoFiltrar(false);
    // Name of each layout and of the dataset it prints. A layout on query1 must belong to a
    // grouping for which leConsultaDireto is true, and one on tbtemp to a grouping for which it is
    // false; otherwise it would print a dataset that carregarDados did not prepare for it.
    const struct {
        const char* nome;
        const char* fonte;
    } layouts[] = {{"qr", "tbtemp"},         {"qr_estrutura", "tbtemp"}, {"qr_estrutura_resumido", "query1"},
                   {"qr_plano_contas", "tbtemp"}, {"qr_familia", "query1"},   {"qr_grupo", "query1"}};
    for (const auto& l : layouts)
        adicionarLayout(QString::fromLatin1(l.nome)).fonte = QString::fromLatin1(l.fonte);
    // The layouts must have been added by the loop above, since the pointer is dereferenced at
    // once. The ungrouped listing is the one with three decimals in price and total, and
    // ColunasCsv uses the same number for it.
    montarLayoutCompleto(*layoutRelatorio(QStringLiteral("qr")), {}, true, QStringLiteral("Minimo"));
    montarLayoutCompleto(*layoutRelatorio(QStringLiteral("qr_estrutura")),
                         {{QStringLiteral("ESTRUTURA"), QStringLiteral("DESCRICAO_ESTRUTURA"),
                           QStringLiteral("T.O.T.A.L.  E.S.T.R.U.T.U.R.A. ==>")}},
                         false, QStringLiteral("Minimo"));
    montarLayoutResumido(*layoutRelatorio(QStringLiteral("qr_estrutura_resumido")));
    montarLayoutCompleto(*layoutRelatorio(QStringLiteral("qr_plano_contas")),
                         {{QStringLiteral("PLANO_CONTAS"), QStringLiteral("DESCRICAO_PLANO_CONTAS"),
                           QStringLiteral("T.O.T.A.L.  P.L.A.N.O.  D.E.  C.O.N.T.A.S. ==>")}},
                         false, QStringLiteral("Minima"));
    // The outer group comes first in the list: montarLayoutCompleto builds the group keys and the
    // indents in this order.
    montarLayoutCompleto(*layoutRelatorio(QStringLiteral("qr_familia")),
                         {{QStringLiteral("FAMILIA_MATERIAL"), QStringLiteral("DESCRICAO_FAMILIA_MATERIAL"),
                           QStringLiteral("T.O.T.A.L.  F.A.M.I.L.I.A. ==>")},
                          {QStringLiteral("SUBFAMILIA_MATERIAL"), QStringLiteral("DESCRICAO_SUBFAMILIA_MATERIAL"),
                           QStringLiteral("T.O.T.A.L.  S.U.B.F.A.M.I.L.I.A. ==>")}},
                         false, QStringLiteral("Minimo"));
    montarLayoutCompleto(*layoutRelatorio(QStringLiteral("qr_grupo")),
                         {{QStringLiteral("GRUPO_MATERIAL"), QStringLiteral("DESCRICAO_GRUPO_MATERIAL"),
                           QStringLiteral("T.O.T.A.L.  G.R.U.P.O. ==>")},
                          {QStringLiteral("SUBGRUPO_MATERIAL"), QStringLiteral("DESCRICAO_SUBGRUPO_MATERIAL"),
                           QStringLiteral("T.O.T.A.L.  S.U.B.G.R.U.P.O. ==>")}},
                         false, QStringLiteral("Minimo"));
    definirLayoutsDeFiltro(true);
    concluirMontagem();
    // The form is the button's parent and deletes it together with its other children.
    btngerar_arquivo_csv = new QPushButton(QStringLiteral("Gerar arquivo CSV"), this);
    btngerar_arquivo_csv->setObjectName(QStringLiteral("btngerar_arquivo_csv"));
    adicionarBotao(btngerar_arquivo_csv, [this] { GerarArquivoCsv(); });
}

QList<ColunaCsv> Tfrmrel_mapa_inventario_materia_prima::ColunasCsv() const
{
    // Picks the columns of the printed layout for the grouping in force. Each field name must
    // exist in the dataset that GerarArquivoCsv passes along, which is query1 for some groupings
    // and tbtemp for the others.
    QList<ColunaCsv> c;
    // Adds a code and its description, counting on the naming rule of the queries and the work
    // table: PLANO_CONTAS goes with DESCRICAO_PLANO_CONTAS.
    const auto grupo = [&c](const char* campo, const char* titulo) {
        c << ColunaCsv{QString::fromUtf8(titulo), QString::fromLatin1(campo)}
          << ColunaCsv{QStringLiteral("Descrição ") + QString::fromUtf8(titulo), QStringLiteral("DESCRICAO_") + QString::fromLatin1(campo)};
    };
    if (cbagrupar_familia->isChecked()) {
        grupo("FAMILIA_MATERIAL", "Família");
        grupo("SUBFAMILIA_MATERIAL", "Subfamília");
    } else if (cbagrupar_grupo->isChecked()) {
        grupo("GRUPO_MATERIAL", "Grupo");
        grupo("SUBGRUPO_MATERIAL", "Subgrupo");
    } else if (cbagrupar_estrutura->isChecked() || cbagrupar_estrutura_resumido->isChecked()) {
        grupo("ESTRUTURA", "Estrutura");
    } else if (cbagrupar_plano_contas->isChecked()) {
        grupo("PLANO_CONTAS", "Plano de Contas");
    }
    c << ColunaCsv{QStringLiteral("Código"), QStringLiteral("CADASTRO")}
      << ColunaCsv{QStringLiteral("Descrição da Matéria - Prima"), QStringLiteral("DESCRICAO")}
      << ColunaCsv{QStringLiteral("NCM"), QStringLiteral("CLASSIFICACAO_FISCAL")}
      << ColunaCsv{QStringLiteral("UN"), QStringLiteral("UNIDADE")};
    // Returns early because the summarised listing ends at the balance: its query selects no
    // TOTAL, and its layout prints neither minimum, values nor shelf.
    if (cbagrupar_estrutura_resumido->isChecked())
        return c << ColunaCsv{QStringLiteral("Saldo Físico"), QStringLiteral("SALDO"), 2};
    c << ColunaCsv{cbagrupar_plano_contas->isChecked() ? QStringLiteral("Minima") : QStringLiteral("Minimo"),
                   QStringLiteral("MINIMA"), 2}
      << ColunaCsv{QStringLiteral("Saldo Físico"), QStringLiteral("SALDO"), 2};
    if (!cbnao_listar_valores->isChecked()) {
        // Three decimals without grouping and two with one, as in the masks of the printed
        // columns.
        const int decimais = cbnenhum->isChecked() ? 3 : 2;
        c << ColunaCsv{QStringLiteral("R$ Custo"), QStringLiteral("PRECO_CUSTO"), decimais}
          << ColunaCsv{QStringLiteral("R$ Total"), QStringLiteral("TOTAL"), decimais};
    }
    return c << ColunaCsv{QStringLiteral("Prateleira"), QStringLiteral("LOCALIZACAO")};
}

void Tfrmrel_mapa_inventario_materia_prima::GerarArquivoCsv()
{
    // Runs the same preparation as the printed report, so that the file holds the rows the report
    // would show. When the preparation reports failure, no file is offered.
    if (!PrepararRelatorio())
        return;
    // The same choice of dataset as the layouts make. The cast gives both branches of the
    // conditional the common base type, without which it would not compile as a single reference.
    db::RecordSet& registros = leConsultaDireto() ? static_cast<db::RecordSet&>(*query1) : *tbtemp;
    GravarCsvEscolhido(this, QStringLiteral("INVENTARIO_CONFERENCIA.csv"), LinhasCsvRegistros(registros, ColunasCsv()));
}

bool Tfrmrel_mapa_inventario_materia_prima::leConsultaDireto() const
{
    // True for the groupings whose rows go from the database to the page without passing through
    // tbtemp. They show the balance stored in PRODUTO today, which is why the reference date is
    // disabled for them and why sorting and the balance signs have to be handled in their SQL.
    return cbagrupar_familia->isChecked() || cbagrupar_grupo->isChecked()
           || cbagrupar_estrutura_resumido->isChecked();
}

BasePrecoEstoque Tfrmrel_mapa_inventario_materia_prima::basePreco() const
{
    // Three boxes are tested and average cost is what remains, so cbcusto_medio itself need not be
    // read.
    if (cbcusto_padrao->isChecked())
        return BasePrecoEstoque::CustoPadrao;
    if (cbultimo_custo->isChecked())
        return BasePrecoEstoque::UltimoCusto;
    if (cbpreco_venda->isChecked())
        return BasePrecoEstoque::PrecoVenda;
    return BasePrecoEstoque::CustoMedio;
}

void Tfrmrel_mapa_inventario_materia_prima::validarFiltros()
{
    // A code is demanded just for ticked boxes, since condicoesItem ignores the fields of the
    // others.
    if (cbestrutura->isChecked()) {
        ExigirCodigo(estrutura.inicial,
                     QStringLiteral("Estrutura da Materia Prima Inicial não Informada. Preencha o Campo para Continuar..."));
        ExigirCodigo(estrutura.final,
                     QStringLiteral("Estrutura da Materia Prima Final não Informada. Preencha o Campo para Continuar..."));
    }
    if (cbplano_contas->isChecked()) {
        ExigirCodigo(plano_contas.inicial,
                     QStringLiteral("Plano de Contas Inicial não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(plano_contas.final,
                     QStringLiteral("Plano de Contas Final não Informado. Preencha o Campo para Continuar..."));
    }
    if (cbfamilia->isChecked())
        ExigirCodigo(edtfamilia, QStringLiteral("Família do Material não Informado. Preencha o Campo para Continuar..."));
    if (cbgrupo_material->isChecked())
        ExigirCodigo(edtgrupo_material,
                     QStringLiteral("Grupo do Material não Informado. Preencha o Campo para Continuar..."));
    // Checked like the material group: what is typed is a code of the register.
    if (cbgrupo_produto->isChecked())
        ExigirCodigo(edtgrupo_produto,
                     QStringLiteral("Grupo do Produto não Informado. Preencha o Campo para Continuar..."));
}

QString Tfrmrel_mapa_inventario_materia_prima::montarTitulo()
{
    if (cbagrupar_familia->isChecked())
        return QStringLiteral("Mapa do Inventário de Conferência (Família do Material)...");
    if (cbagrupar_grupo->isChecked())
        return QStringLiteral("Mapa do Inventário de Conferência (Grupo do Material)...");
    if (cbagrupar_estrutura->isChecked())
        return QStringLiteral("Mapa do Inventário de Conferência (Estrutura)...");
    if (cbagrupar_estrutura_resumido->isChecked())
        return QStringLiteral("Mapa do Inventário de Conferência (Resumido)...");
    if (cbagrupar_plano_contas->isChecked())
        return QStringLiteral("Mapa do Inventário de Conferência (Plano de Contas)...");
    return QStringLiteral("Mapa do Inventário de Conferência...");
}

LayoutRelatorio* Tfrmrel_mapa_inventario_materia_prima::escolherLayout()
{
    // Title, layout and CSV columns branch over the same boxes. A new grouping needs a branch in
    // each of them, an entry in the constructor's layout table and, if it prints query1, a place
    // in leConsultaDireto.
    if (cbagrupar_familia->isChecked())
        return layoutRelatorio(QStringLiteral("qr_familia"));
    if (cbagrupar_grupo->isChecked())
        return layoutRelatorio(QStringLiteral("qr_grupo"));
    if (cbagrupar_estrutura->isChecked())
        return layoutRelatorio(QStringLiteral("qr_estrutura"));
    if (cbagrupar_estrutura_resumido->isChecked())
        return layoutRelatorio(QStringLiteral("qr_estrutura_resumido"));
    if (cbagrupar_plano_contas->isChecked())
        return layoutRelatorio(QStringLiteral("qr_plano_contas"));
    return layoutRelatorio(QStringLiteral("qr"));
}

QString Tfrmrel_mapa_inventario_materia_prima::colunasItem() const
{
    // The account plan replaces the structure in the last two columns. Their position stays the
    // same, so lerLinhaEstoque need not know which one it reads.
    const bool plano = cbagrupar_plano_contas->isChecked();
    // The columns carry no aliases because ConsultasMovimento repeats the list in GROUP BY. The
    // order is the contract with lerLinhaEstoque: a column inserted in the middle would shift the
    // fields after it.
    return QStringLiteral("M.CADASTRO, M.DESCRICAO, M.UNIDADE, M.TIPO_MATERIAL, M.TIPO_PRODUTO, M.SALDO, "
                          "M.PRECO_CUSTO, M.COMPRA_CUSTO_MEDIO, M.COMPRA_ULTIMO_CUSTO, M.PRECO_VENDA, M.LOCALIZACAO, "
                          "M.MINIMA, M.CLASSIFICACAO_FISCAL, ")
           + (plano ? QStringLiteral("M.PLANO_CONTAS, PC.DESCRICAO") : QStringLiteral("M.ESTRUTURA, ES.DESCRICAO"));
}

void Tfrmrel_mapa_inventario_materia_prima::juntarDescricoes(SqlRelatorio& sql) const
{
    // Left joins, so that a material without a structure or an account plan stays in the inventory
    // with an empty description. The aliases ES and PC are the ones colunasItem and the summarised
    // query refer to.
    sql << QStringLiteral("LEFT JOIN ESTRUTURA_MATERIA_PRIMA ES ON ES.EMPRESA = M.EMPRESA AND ES.CADASTRO = M.ESTRUTURA")
        << QStringLiteral("LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = M.EMPRESA AND PC.CADASTRO = M.PLANO_CONTAS");
}

void Tfrmrel_mapa_inventario_materia_prima::condicoesItem(SqlRelatorio& sql) const
{
    // Shared by the listing and the movement queries, which both call the product table M. The
    // same conditions in both keep a movement from bringing in a material the listing left out.
    if (cbestrutura->isChecked()) {
        sql << QStringLiteral("AND M.ESTRUTURA BETWEEN :ESTRUTURA_INICIAL AND :ESTRUTURA_FINAL");
        // Text codes, bound as typed and inclusive at both ends.
        sql.parametro(QStringLiteral("ESTRUTURA_INICIAL"), estrutura.inicial->texto());
        sql.parametro(QStringLiteral("ESTRUTURA_FINAL"), estrutura.final->texto());
    }
    if (cbplano_contas->isChecked()) {
        sql << QStringLiteral("AND M.PLANO_CONTAS BETWEEN :PLANO_CONTAS_INICIAL AND :PLANO_CONTAS_FINAL");
        sql.parametro(QStringLiteral("PLANO_CONTAS_INICIAL"), plano_contas.inicial->texto());
        sql.parametro(QStringLiteral("PLANO_CONTAS_FINAL"), plano_contas.final->texto());
    }
    const struct {
        QCheckBox* caixa;
        CampoCodigoRelatorio* campo;
        const char* coluna;
    } codigos[] = {{cbfamilia, edtfamilia, "FAMILIA_MATERIAL"},
                   {cbgrupo_material, edtgrupo_material, "GRUPO_MATERIAL"},
                   {cbgrupo_produto, edtgrupo_produto, "GRUPO"}};
    for (const auto& c : codigos)
        if (c.caixa->isChecked()) {
            // The column name doubles as the parameter name: for the family the line becomes "AND
            // M.FAMILIA_MATERIAL = :FAMILIA_MATERIAL". The names come from the table above, while
            // the typed code travels as a parameter.
            const QString coluna = QString::fromLatin1(c.coluna);
            sql << QStringLiteral("AND M.%1 = :%1").arg(coluna);
            sql.parametro(coluna, c.campo->valor());
        }
    // An item can be a product and a raw material at once, hence the OR. With both boxes ticked
    // the condition is still needed, as it leaves out items that are neither.
    if (cbprodutos->isChecked() && cbmateria_prima->isChecked())
        sql << QStringLiteral("AND (M.TIPO_PRODUTO = '2' OR M.TIPO_MATERIA_PRIMA = '2')");
    else if (cbprodutos->isChecked())
        sql << QStringLiteral("AND M.TIPO_PRODUTO = '2'");
    else
        sql << QStringLiteral("AND M.TIPO_MATERIA_PRIMA = '2'");
    // In SQL a null INATIVO makes "<> '2'" unknown, which would drop the row; the second test
    // keeps items whose flag was never filled in.
    if (!cblistar_inativos->isChecked())
        sql << QStringLiteral("AND (M.INATIVO <> '2' OR M.INATIVO IS NULL)");
    // Here a null flag does drop the item: it has to be marked '2' to be listed.
    if (!cblistar_nao_controla->isChecked())
        sql << QStringLiteral("AND M.CONTROLA_ESTOQUE = '2'");
    if (cbbloco_k->isChecked())
        sql << QStringLiteral("AND M.TIPO_ITEM_PRODUTO IN (0, 1, 2, 3, 4, 5, 6, 10)");
}

void Tfrmrel_mapa_inventario_materia_prima::montarFiltros() const
{
    // Three parallel columns of the filter box: caption, code and description. Every entry goes
    // through linha, which appends to the three lists together, so line n of one belongs to line n
    // of the others.
    QStringList f1, f2, f3;
    const auto linha = [&](const QString& a, const QString& b, const QString& c) {
        f1 << a;
        f2 << b;
        f3 << c;
    };
    if (cbdata->isChecked())
        linha(QStringLiteral("Data de Referência ==>"), QString(), edtdata->texto());
    // A range takes two lines, and the second has an empty caption so that the final code stands
    // under the initial one.
    const auto faixa = [&](const QString& rotulo, const FaixaCodigosRelatorio& f) {
        linha(rotulo, f.inicial->edit->text(), QStringLiteral("- ") + f.inicial->nome->text());
        linha(QString(), f.final->edit->text(), QStringLiteral("- ") + f.final->nome->text());
    };
    if (cbestrutura->isChecked())
        faixa(QStringLiteral("Estrutura da Materia Prima ==>"), estrutura);
    if (cbplano_contas->isChecked())
        faixa(QStringLiteral("Plano de Contas ==>"), plano_contas);
    const auto codigo = [&](QCheckBox* caixa, const QString& rotulo, CampoCodigoRelatorio* c) {
        if (caixa->isChecked())
            linha(rotulo, c->edit->text(), QStringLiteral("- ") + c->nome->text());
    };
    codigo(cbfamilia, QStringLiteral("Família do Material ==>"), edtfamilia);
    codigo(cbgrupo_material, QStringLiteral("Grupo do Material ==>"), edtgrupo_material);
    codigo(cbgrupo_produto, QStringLiteral("Grupo do Produto ==>"), edtgrupo_produto);
    if (cbprodutos->isChecked())
        linha(QStringLiteral("Produtos"), QString(), QString());
    if (cbmateria_prima->isChecked())
        linha(QStringLiteral("Matéria Prima"), QString(), QString());
    if (cblistar_inativos->isChecked())
        linha(QStringLiteral("Listando  ==>"), QString(), QStringLiteral("Produtos Inativos"));
    if (cblistar_nao_controla->isChecked())
        linha(QStringLiteral("Listando  ==>"), QString(), QStringLiteral("Produtos que Não Controlam Estoque"));
    if (cbbloco_k->isChecked())
        linha(QStringLiteral("Listando ==>"), QString(), QStringLiteral("Produtos do Bloco K"));
    // Each entry ends in a carriage return, empty ones too; dropping the empty ones would move the
    // later codes up beside the wrong captions.
    const auto juntar = [](const QStringList& l) {
        QString r;
        for (const QString& s : l)
            r += s + QLatin1Char('\r');
        return r;
    };
    FiltroRelatorio1 = juntar(f1);
    FiltroRelatorio2 = juntar(f2);
    FiltroRelatorio3 = juntar(f3);
}

void Tfrmrel_mapa_inventario_materia_prima::montarConsulta(SqlRelatorio& sql)
{
    // The filter texts are built together with the query, so the printed filters and the rows come
    // from the same state of the screen.
    montarFiltros();
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    // For the work table the plain item list is enough. Balance signs and order are left out on
    // purpose: movements may still change the balances, so carregarDados filters and sorts
    // afterwards.
    if (!leConsultaDireto()) {
        sql << QStringLiteral("SELECT ") + colunasItem() << QStringLiteral("FROM PRODUTO M");
        juntarDescricoes(sql);
        sql << QStringLiteral("WHERE M.EMPRESA = :EMPRESA");
        condicoesItem(sql);
        return;
    }
    // Column of the price basis: a constant of the program.
    const char* preco = cbcusto_padrao->isChecked()   ? "PRECO_CUSTO"
                        : cbultimo_custo->isChecked() ? "COMPRA_ULTIMO_CUSTO"
                        : cbpreco_venda->isChecked()  ? "PRECO_VENDA"
                                                      : "COMPRA_CUSTO_MEDIO";
    const bool alfabetica = cbalfabetica->isChecked();
    if (cbagrupar_estrutura_resumido->isChecked()) {
        sql << QStringLiteral("SELECT M.CADASTRO, M.DESCRICAO, M.UNIDADE, M.TIPO_MATERIAL, M.SALDO, M.PRECO_CUSTO, "
                              "M.COMPRA_CUSTO_MEDIO, M.COMPRA_ULTIMO_CUSTO, M.PRECO_VENDA, M.LOCALIZACAO, M.MINIMA, "
                              "M.ESTRUTURA, ES.DESCRICAO DESCRICAO_ESTRUTURA, M.CLASSIFICACAO_FISCAL")
            << QStringLiteral("FROM PRODUTO M");
        // Supplies the ES alias that the summarised SELECT and its ORDER BY use.
        juntarDescricoes(sql);
    } else {
        // One statement serves both two-level groupings by swapping names. For the family it
        // selects M.FAMILIA_MATERIAL and M.SUBFAMILIA_MATERIAL and joins FAMILIA_MATERIA_PRIMA as
        // G and SUBFAMILIA_MATERIA_PRIMA as S. S is matched on its parent code as well, S.FAMILIA
        // = G.CADASTRO, so that a subfamily takes its description from its own family.
        const bool familia = cbagrupar_familia->isChecked();
        const QString externo = familia ? QStringLiteral("FAMILIA") : QStringLiteral("GRUPO");
        const QString interno = familia ? QStringLiteral("SUBFAMILIA") : QStringLiteral("SUBGRUPO");
        const QString pai = familia ? QStringLiteral("FAMILIA") : QStringLiteral("GRUPO");
        // The chosen price is renamed PRECO_CUSTO whatever column it comes from, and TOTAL is
        // worked out here. The layouts and the CSV can therefore use the same two names for query1
        // and for tbtemp.
        sql << QStringLiteral("SELECT M.CADASTRO, M.DESCRICAO, M.UNIDADE, M.MINIMA, M.SALDO, M.LOCALIZACAO, "
                              "M.%1_MATERIAL, G.DESCRICAO DESCRICAO_%1_MATERIAL, M.%2_MATERIAL, "
                              "S.DESCRICAO DESCRICAO_%2_MATERIAL, M.CLASSIFICACAO_FISCAL, M.%3 PRECO_CUSTO, "
                              "M.SALDO * M.%3 TOTAL")
                   .arg(externo, interno, QString::fromLatin1(preco))
            << QStringLiteral("FROM PRODUTO M")
            << QStringLiteral("LEFT JOIN %1_MATERIA_PRIMA G ON G.EMPRESA = M.EMPRESA AND G.CADASTRO = M.%1_MATERIAL")
                   .arg(externo)
            << QStringLiteral("LEFT JOIN %1_MATERIA_PRIMA S ON S.EMPRESA = M.EMPRESA AND S.%2 = G.CADASTRO "
                              "AND S.CADASTRO = M.%1_MATERIAL")
                   .arg(interno, pai);
    }
    sql << QStringLiteral("WHERE M.EMPRESA = :EMPRESA");
    condicoesItem(sql);
    // The balance-sign boxes act on today's balance as well.
    QStringList sinais;
    // A null balance counts as zero, and rounding to three decimals makes tiny remainders zero
    // too: 0.0004 is listed among the zero balances and not among the positive ones.
    if (cbsaldo_positivo->isChecked())
        sinais << QStringLiteral("ROUND(COALESCE(M.SALDO, 0), 3) > 0");
    if (cbsaldo_zerado->isChecked())
        sinais << QStringLiteral("ROUND(COALESCE(M.SALDO, 0), 3) = 0");
    if (cbsaldo_negativo->isChecked())
        sinais << QStringLiteral("ROUND(COALESCE(M.SALDO, 0), 3) < 0");
    // The parentheses keep the ORs from escaping the other conditions, as AND binds more tightly.
    // With none of the three boxes ticked no condition is added, and balances of any sign are
    // listed.
    if (!sinais.isEmpty())
        sql << QStringLiteral("AND (") + sinais.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (cbagrupar_estrutura_resumido->isChecked()) {
        // The structure comes before the item in both orders because the layout breaks on
        // ESTRUTURA. By description, the code follows as second key, so two structures with the
        // same description do not mix and split into repeated groups.
        sql << (alfabetica ? QStringLiteral("ORDER BY ES.DESCRICAO, M.ESTRUTURA, M.DESCRICAO, M.CADASTRO, "
                                            "M.CLASSIFICACAO_FISCAL")
                           : QStringLiteral("ORDER BY M.ESTRUTURA, ES.DESCRICAO, M.CADASTRO, M.DESCRICAO, "
                                            "M.CLASSIFICACAO_FISCAL"));
        return;
    }
    // Outer and inner column names for the ORDER BY, chosen by the same box as in the SELECT
    // above.
    const QString e = cbagrupar_familia->isChecked() ? QStringLiteral("FAMILIA") : QStringLiteral("GRUPO");
    const QString i = cbagrupar_familia->isChecked() ? QStringLiteral("SUBFAMILIA") : QStringLiteral("SUBGRUPO");
    // Both group levels precede the item, so the rows of a subgroup stay together and its header
    // and total are printed once. The codes stand beside the descriptions to keep groups of equal
    // description apart.
    sql << (alfabetica ? QStringLiteral("ORDER BY G.DESCRICAO, M.%1_MATERIAL, S.DESCRICAO, M.%2_MATERIAL, "
                                        "M.DESCRICAO, M.CADASTRO, M.CLASSIFICACAO_FISCAL")
                             .arg(e, i)
                       : QStringLiteral("ORDER BY M.%1_MATERIAL, G.DESCRICAO, M.%2_MATERIAL, S.DESCRICAO, "
                                        "M.CADASTRO, M.DESCRICAO, M.CLASSIFICACAO_FISCAL")
                             .arg(e, i));
}

QList<SqlRelatorio> Tfrmrel_mapa_inventario_materia_prima::ConsultasMovimento(const QDate& data) const
{
    // One statement per entry of fontes and in the same order, which lerMovimentos counts on when
    // it picks the caption.
    QList<SqlRelatorio> consultas;
    const QStringList colunas = colunasItem().split(QStringLiteral(", "));
    for (const FonteMovimento& f : inventario_materia_prima::fontes) {
        SqlRelatorio sql;
        // Sums the quantities in the database, a null one as zero, so a material comes back once
        // for each kind in a source and not once per document line. The item's columns come along
        // in the positions of the listing query, followed by the kind and the quantity.
        sql << QStringLiteral("SELECT %1, %2 TIPO, SUM(COALESCE(I.QUANTIDADE, 0)) QUANTIDADE")
                   .arg(colunasItem(), QString::fromUtf8(f.tipo))
            << QStringLiteral("FROM ") + QString::fromUtf8(f.tabelas)
            // "+ 0": the movements are not reached material by material
            // but read through their date index, the material found by its key.
            << QStringLiteral("JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = ") + QString::fromLatin1(f.colunaItem)
                   + QStringLiteral(" + 0");
        // Needed for the last two columns of colunasItem, which come from ES or PC.
        juntarDescricoes(sql);
        // The bound is inclusive and starts after the chosen day, so that day's own movements are
        // not selected and remain part of its balance.
        sql << QStringLiteral("WHERE I.EMPRESA = :EMPRESA AND %1 >= :APOS").arg(QString::fromLatin1(f.colunaData));
        // The header's company too, so that its date index is read.
        if (QString::fromLatin1(f.colunaData).startsWith(QLatin1String("E.")))
            sql << QStringLiteral("AND E.EMPRESA = :EMPRESA");
        // Read as UTF-8, like the tables and kinds, because literals such as 'Lançada' have
        // accents; read as Latin-1 they would not match the stored status. A source without
        // further conditions skips the line, as a bare AND would be invalid.
        if (*f.condicoes)
            sql << QStringLiteral("AND ") + QString::fromUtf8(f.condicoes);
        condicoesItem(sql);
        // The item columns and the kind have to be repeated here in full, as SQL demands for
        // whatever is selected outside the SUM.
        sql << QStringLiteral("GROUP BY %1, %2").arg(colunas.join(QStringLiteral(", ")), QString::fromUtf8(f.tipo));
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        // The first moment that counts as later than the day; InicioAposDia works it out, and the
        // statement compares with >=.
        sql.parametro(QStringLiteral("APOS"), InicioAposDia(data));
        consultas << sql;
    }
    return consultas;
}

void Tfrmrel_mapa_inventario_materia_prima::lerMovimentos(EstoqueNaData& estoque, const QDate& data)
{
    const QList<SqlRelatorio> consultas = ConsultasMovimento(data);
    for (qsizetype n = 0; n < consultas.size(); ++n) {
        // Lives for one turn of the loop, so each source gets its own caption and its own count.
        EscopoProgresso progresso(QString::fromUtf8(inventario_materia_prima::fontes[n].legenda));
        const SqlRelatorio& sql = consultas[n];
        db::Query q(*trgeral);
        sql.aplicar(q);
        q.open();
        // Counts the statements opened, one per source.
        ++consultasMovimento_;
        // Going to the last row first makes the record count complete before it sizes the progress
        // display; the loop then starts again from the first row.
        q.last();
        progresso.contar(q.recordCount());
        for (q.first(); !q.eof(); q.next()) {
            LinhaEstoqueNaData l = lerLinhaEstoque(q);
            l.tipo = q.field(15).asString().trimmed();  // a CASE gives the shorter kind padded
            l.quantidade = q.field(16).asDouble();
            // Merges the movement into the item with the listing's rows already in the same
            // object. The row carries the item's full data, so it can be merged like a listing
            // row.
            estoque.mesclar(l);
            progresso.avancar();
        }
    }
}

bool Tfrmrel_mapa_inventario_materia_prima::carregarDados()
{
    // Restarted on each run. It stays at 0 for the direct groupings, without a date and on today's
    // date, as lerMovimentos is not called then.
    consultasMovimento_ = 0;
    // The groupings printed straight from the query tell an empty result in a
    // plain box; the ones built in the work table in a warning.
    definirSemDadosEmCaixaSimples(leConsultaDireto());
    // The direct groupings have nothing to build: the layout reads query1 itself, and the result
    // just tells whether there is anything to print.
    if (leConsultaDireto())
        return !query1->isEmpty();
    // From here on the order is fixed: balances first, then movements, then the sign filter, then
    // the work table.
    EstoqueNaData estoque(basePreco());
    {
        // The inner block ends this progress display before lerMovimentos starts its own.
        EscopoProgresso progresso(QStringLiteral("Buscando dados dos Produtos."));
        query1->last();
        progresso.contar(query1->recordCount());
        for (query1->first(); !query1->eof(); query1->next()) {
            estoque.mesclar(lerLinhaEstoque(*query1));
            progresso.avancar();
        }
    }
    if (cbdata->isChecked()) {
        const QDate data = edtdata->dataValida();
        // For today the stored balance is taken as it stands, which saves reading the five
        // movement sources.
        if (data != HojeEstacao())
            lerMovimentos(estoque, data);
    }
    // Done after the movements because they can change a balance's sign: an item with 0 today and
    // 5 issued since the chosen day had 5 on that day and belongs among the positive ones.
    estoque.filtrar({cbsaldo_positivo->isChecked(), cbsaldo_zerado->isChecked(), cbsaldo_negativo->isChecked()});

    using db::FieldType;
    // The table is rebuilt on each run: closed, emptied of its fields and freed of its index
    // before the fields are added below. Without this a second run would add the same fields on
    // top of the first run's.
    tbtemp->close();
    tbtemp->clearFields();
    tbtemp->setIndexName(QString());
    const struct {
        const char* nome;
        FieldType tipo;
        int tamanho;
    } campos[] = {{"CADASTRO", FieldType::Integer, 0},       {"DESCRICAO", FieldType::VarChar, 120},
                  {"UNIDADE", FieldType::VarChar, 3},        {"TIPO_MATERIAL", FieldType::VarChar, 8},
                  {"TIPO_PRODUTO", FieldType::VarChar, 1},   {"SALDO", FieldType::Double, 0},
                  {"PRECO_CUSTO", FieldType::Double, 0},     {"TOTAL", FieldType::Double, 0},
                  {"LOCALIZACAO", FieldType::VarChar, 50},   {"MINIMA", FieldType::Double, 0},
                  {"ESTRUTURA", FieldType::VarChar, 15},     {"DESCRICAO_ESTRUTURA", FieldType::VarChar, 50},
                  {"PLANO_CONTAS", FieldType::VarChar, 20},  {"DESCRICAO_PLANO_CONTAS", FieldType::VarChar, 150},
                  {"CLASSIFICACAO_FISCAL", FieldType::VarChar, 25}};
    for (const auto& c : campos)
        tbtemp->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    tbtemp->open();
    const bool plano = cbagrupar_plano_contas->isChecked();
    // Collects the rows and their order first; carregar at the end puts them into the table.
    LinhasTabelaTrabalho linhas(*tbtemp);
    for (const ItemEstoqueNaData& i : estoque.itens()) {
        const QString vazio;
        // Values go in by position, in the order of campos above. The item has a single group,
        // which fills either the structure pair or the account plan pair and leaves the other
        // empty, so each layout finds its key under its own field name.
        linhas.adicionar({i.cadastro, i.descricao, i.unidade, i.tipoMaterial, i.tipoProduto, i.saldo, i.precoCusto,
                          i.total, i.localizacao, i.minima, plano ? vazio : i.grupo,
                          plano ? vazio : i.descricaoGrupo, plano ? i.grupo : vazio, plano ? i.descricaoGrupo : vazio,
                          i.classificacaoFiscal});
    }
    const bool alfabetica = cbalfabetica->isChecked();
    QStringList ordem;
    // The group's fields lead the sort so that a group is printed in one piece. By description,
    // the group code comes second to separate groups of equal description.
    if (cbagrupar_estrutura->isChecked())
        ordem = alfabetica ? QStringList{"DESCRICAO_ESTRUTURA", "ESTRUTURA", "DESCRICAO"}
                           : QStringList{"ESTRUTURA", "DESCRICAO_ESTRUTURA", "CADASTRO"};
    else if (plano)
        ordem = alfabetica ? QStringList{"DESCRICAO_PLANO_CONTAS", "PLANO_CONTAS", "DESCRICAO"}
                           : QStringList{"PLANO_CONTAS", "DESCRICAO_PLANO_CONTAS", "CADASTRO"};
    else
        ordem = alfabetica ? QStringList{"DESCRICAO"} : QStringList{"CADASTRO"};
    linhas.ordenar(ordem);
    linhas.carregar();
    return tbtemp->recordCount() > 0;
}

void Tfrmrel_mapa_inventario_materia_prima::antesDoDestino()
{
    // The layouts are built once in the constructor, while the value box can change between runs,
    // so the columns are arranged again before each output.
    ajustarColunasValores();
}

void Tfrmrel_mapa_inventario_materia_prima::ajustarColunasValores()
{
    // The value columns run from 560 to 672, and 114 is the distance from 560 to 674, so the
    // balance column shifted by it ends at 672, just before the shelf at 676.
    const double vao = cbnao_listar_valores->isChecked() ? report::px(114) : 0;
    for (ElementoMovel& m : moveis_) {
        // Starts from the recorded rectangle and not from the current one; otherwise two runs
        // without values would shift the columns by 228.
        m.elemento->rect = m.base;
        if (m.alarga)
            m.elemento->rect.setWidth(m.base.width() + vao);
        else
            m.elemento->rect.translate(vao, 0);
    }
}

namespace {
// The detail rows on alternating backgrounds: white, then the light grey of
// raised borders, so a long line is followed across the page.
void FaixasAlternadas(report::Layout& l)
{
    // The rectangle takes the detail band's height as it is now, so the caller must set that
    // height first. Even record numbers get the grey, so the first row stays white.
    l.detail.addFilledRect({0, 0, l.width(), l.detail.height})
        .setPrintWhen([](const report::Context& c) { return c.recordNumber() % 2 == 0; })
        .setColor([](const report::Context&) { return QColor(0xE3, 0xE3, 0xE3); });
}
} // namespace

void Tfrmrel_mapa_inventario_materia_prima::montarLayoutCompleto(LayoutRelatorio& lr,
                                                                  const QList<GrupoInventario>& grupos,
                                                                  bool tresDecimais, const QString& legendaMinimo)
{
    using report::px;
    lr.imprimeAposConfigurar = false;
    report::Layout& l = lr.relatorio.layout();
    l.page.margins = QMarginsF(report::mm(5), report::mm(10), report::mm(5), report::mm(10));
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double linha = px(12);
    const QString mascaraValor = tresDecimais ? QStringLiteral(",0.000") : QStringLiteral(",0.00");
    // Evaluated while printing, so the box takes effect without rebuilding the layout. The element
    // is hidden but keeps its place; ajustarColunasValores is what uses up the gap.
    const auto comValores = [this](const report::Context&) { return !cbnao_listar_valores->isChecked(); };
    // What a column does when values are hidden: Fixo stays, Alarga widens, Move slides to the
    // right and Valor is not printed.
    enum Papel { Fixo, Alarga, Move, Valor };
    const struct {
        QString titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
        QString mascara;
        Papel papel;
    } colunas[] = {{QStringLiteral("Código"), "CADASTRO", 0, 40, Qt::AlignRight, {}, Fixo},
                   {QStringLiteral("Descrição da Matéria - Prima"), "DESCRICAO", 45, 322, Qt::AlignLeft, {}, Alarga},
                   {QStringLiteral("NCM"), "CLASSIFICACAO_FISCAL", 383, 50, Qt::AlignLeft, {}, Move},
                   {QStringLiteral("UN"), "UNIDADE", 435, 20, Qt::AlignHCenter, {}, Move},
                   {legendaMinimo, "MINIMA", 458, 44, Qt::AlignRight, QStringLiteral(",0.00"), Move},
                   {QStringLiteral("Saldo Físico"), "SALDO", 504, 54, Qt::AlignRight, QStringLiteral(",0.00"), Move},
                   {QStringLiteral("R$ Custo"), "PRECO_CUSTO", 560, 52, Qt::AlignRight, mascaraValor, Valor},
                   {QStringLiteral("R$ Total"), "TOTAL", 614, 58, Qt::AlignRight, mascaraValor, Valor},
                   {QStringLiteral("Prateleira"), "LOCALIZACAO", 676, 80, Qt::AlignLeft, {}, Fixo}};
    l.columnHeader.height = linha + px(3);
    l.detail.height = linha;
    // Has to follow the line above, because the background copies the detail height.
    FaixasAlternadas(l);
    for (const auto& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        report::Element& titulo = l.columnHeader.addLabel(r, c.titulo, c.alinhamento).setBold();
        report::Element& campo = l.detail.addField(r, QString::fromLatin1(c.campo), c.mascara, c.alinhamento);
        for (report::Element* e : {&titulo, &campo}) {
            if (c.papel == Valor)
                e->setPrintWhen(comValores);
            // Title and field are recorded as a pair, so they move together. moveis_ keeps
            // pointers to them along with their first rectangles, which means the elements must
            // stay at their address while the layouts are in use.
            if (c.papel == Alarga || c.papel == Move)
                moveis_.push_back({e, e->rect, c.papel == Alarga});
        }
    }
    l.columnHeader.addLine(linha + px(1));
    // A total line: the caption, the summed balance and (with values) the summed stock value.
    const auto totais = [&](report::Band& banda, const QString& legenda) {
        banda.height = linha + px(4);
        banda.addLine(px(1), px(330), -1, 0.5);
        banda.addLabel({px(150), px(3), px(300), linha}, legenda, Qt::AlignRight).setBold();
        // Ends at 500 + 58 = 558, the right edge of the balance column (504 + 54), so the sum
        // lines up with the figures above it.
        report::Element& saldo = banda.addTotal({px(500), px(3), px(58), linha}, report::TotalKind::Sum,
                                                QStringLiteral("SALDO"), QStringLiteral(",0.00"));
        saldo.setBold();
        // Recorded like the columns, so the sum stays under the balance when values are hidden and
        // the columns slide.
        moveis_.push_back({&saldo, saldo.rect, false});
        // Ends at 600 + 72 = 672, flush with the total column (614 + 58), and disappears together
        // with it.
        banda.addTotal({px(600), px(3), px(72), linha}, report::TotalKind::Sum, QStringLiteral("TOTAL"),
                       QStringLiteral(",0.00"))
            .setBold()
            .setPrintWhen(comValores);
    };
    double recuo = 0;
    for (const GrupoInventario& g : grupos) {
        // The key holds the outer groups' fields up to this one. For the subfamily it is
        // FAMILIA_MATERIAL and SUBFAMILIA_MATERIAL, so subfamily 1 of family 2 starts a new group
        // even right after subfamily 1 of family 1.
        QStringList chave;
        for (const GrupoInventario& anterior : grupos) {
            chave << anterior.campo;
            if (anterior.campo == g.campo)
                break;
        }
        auto& grupo = l.addGroup(g.campo, chave);
        grupo.header.height = linha + px(2);
        // Each nested level is indented by 15 more, and the width shrinks by the same amount so
        // that the header still ends at the right edge. The group is captured by copy, as the text
        // is composed while printing.
        grupo.header.addComputed({px(recuo), px(2), l.width() - px(recuo), linha},
                                 [g](const report::Context& c) {
                                     return c.text(g.campo) + QStringLiteral(" - ") + c.text(g.descricao);
                                 })
            .setBold();
        totais(grupo.footer, g.legenda);
        recuo += 15;
    }
    // The same total line as the groups', placed in the summary and therefore summed over the
    // whole report.
    totais(l.summary, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"));
    MontarRodapePadrao(l, false);
}

void Tfrmrel_mapa_inventario_materia_prima::montarLayoutResumido(LayoutRelatorio& lr)
{
    using report::px;
    lr.imprimeAposConfigurar = false;
    report::Layout& l = lr.relatorio.layout();
    l.page.margins = QMarginsF(report::mm(5), report::mm(10), report::mm(5), report::mm(10));
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double linha = px(12);
    const struct {
        const char* titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
        const char* mascara;
    } colunas[] = {{"Código", "CADASTRO", 0, 40, Qt::AlignRight, ""},
                   {"Descrição da Matéria - Prima", "DESCRICAO", 45, 470, Qt::AlignLeft, ""},
                   {"NCM", "CLASSIFICACAO_FISCAL", 520, 70, Qt::AlignLeft, ""},
                   {"UN", "UNIDADE", 592, 24, Qt::AlignHCenter, ""},
                   {"Saldo Físico", "SALDO", 620, 80, Qt::AlignRight, ",0.00"}};
    l.columnHeader.height = linha + px(3);
    l.detail.height = linha;
    FaixasAlternadas(l);
    // With no minimum, value or shelf columns, the description can be 470 wide against 322 in the
    // full layout. These elements are not recorded in moveis_, so the arrangement for hidden
    // values leaves them where they are.
    for (const auto& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
        l.detail.addField(r, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.alinhamento);
    }
    l.columnHeader.addLine(linha + px(1));
    const auto total = [&](report::Band& banda, const QString& legenda) {
        banda.height = linha + px(4);
        banda.addLine(px(1), px(450), -1, 0.5);
        banda.addLabel({px(200), px(3), px(410), linha}, legenda, Qt::AlignRight).setBold();
        // Same position and width as the balance column, 620 to 700. The caption ends at 610 and
        // so stays clear of it.
        banda.addTotal({px(620), px(3), px(80), linha}, report::TotalKind::Sum, QStringLiteral("SALDO"),
                       QStringLiteral(",0.00"))
            .setBold();
    };
    // Breaks on the structure code, which montarConsulta keeps together in both sort orders. The
    // summary repeats the same total line for the whole list.
    auto& grupo = l.addGroup(QStringLiteral("ESTRUTURA"), QStringList{QStringLiteral("ESTRUTURA")});
    grupo.header.height = linha + px(2);
    grupo.header.addComputed({0, px(2), l.width(), linha}, [](const report::Context& c) {
        return c.text(QStringLiteral("ESTRUTURA")) + QStringLiteral(" - ") + c.text(QStringLiteral("DESCRICAO_ESTRUTURA"));
    }).setBold();
    total(grupo.footer, QStringLiteral("T.O.T.A.L.  E.S.T.R.U.T.U.R.A. ==>"));
    total(l.summary, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"));
    MontarRodapePadrao(l, false);
}
