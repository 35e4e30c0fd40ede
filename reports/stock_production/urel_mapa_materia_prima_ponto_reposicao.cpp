#include "reports/stock_production/urel_mapa_materia_prima_ponto_reposicao.h"

#include "frames/arquivo_csv.h"
#include "frames/partes_empresas.h"
#include "frames/relatorio_filtros.h"
#include "materials/estrutura_materia_prima_codigo.h"
#include "materials/regras_materia_prima.h"
#include "platform/os/numbers.h"
#include "platform/ui/key_filter.h"
#include "reports/stock_production/estoque_na_data.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

Tfrmrel_mapa_materia_prima_ponto_reposicao::Tfrmrel_mapa_materia_prima_ponto_reposicao(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_materia_prima_ponto_reposicao"),
                     QStringLiteral("Mapa do Ponto de Reposição dos Materiais..."), pai)
{
    estrutura = adicionarFaixaCodigosTexto(
        QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"), cadastros::estruturaMateriaPrima(),
        MascaraEstruturaMateriaPrima, TamanhoChaveEstruturaMateriaPrima,
        {QStringLiteral("Estrutura Inicial"), QStringLiteral("Estrutura Final")},
        {QStringLiteral("Descrição da Estrutura Inicial dos Materiais"),
         QStringLiteral("Descrição da Estrutura Final dos Materiais")},
        QStringLiteral("0"), QStringLiteral("999999999"));
    cblistar_inativos = adicionarCaixa(QStringLiteral("cblistar_inativos"), QStringLiteral("Listar Produtos Inativos"), false);
    cbpedidos = adicionarCaixa(QStringLiteral("cbpedidos"), QStringLiteral("Listar os Pedidos de Compra em Aberto"), true);
    cbpedidos_todas_empresas = adicionarCaixa(QStringLiteral("cbpedidos_todas_empresas"),
                                              QStringLiteral("Listar os Pedidos de Compra em Aberto de Todas as Empresas"),
                                              false);
    connect(cbpedidos, &QCheckBox::toggled, cbpedidos_todas_empresas, &QWidget::setEnabled);
    definirAposSaida(AposSaida::FecharVisualizacoes);
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    concluirMontagem();
    teclas()->removeActions(Qt::Key_F10);
    btngerar_arquivo_csv = new QPushButton(QStringLiteral("Gerar arquivo CSV"), this);
    btngerar_arquivo_csv->setObjectName(QStringLiteral("btngerar_arquivo_csv"));
    adicionarBotao(btngerar_arquivo_csv, [this] { GerarArquivoCsv(); });
}

void Tfrmrel_mapa_materia_prima_ponto_reposicao::GerarArquivoCsv()
{
    if (!PrepararRelatorio())
        return;
    const QList<ColunaCsv> colunas = {
        {QStringLiteral("Estrutura"), QStringLiteral("ESTRUTURA_MATERIAL")},
        {QStringLiteral("Descrição da Estrutura"), QStringLiteral("DESCRICAO_ESTRUTURA_MATERIAL")},
        {QStringLiteral("Código"), QStringLiteral("MATERIA_PRIMA")},
        {QStringLiteral("Descrição do Material"), QStringLiteral("DESCRICAO_MATERIA_PRIMA")},
        {QStringLiteral("UN"), QStringLiteral("UNIDADE_MATERIA_PRIMA")},
        {QStringLiteral("Pedidos Compra"), QStringLiteral("QUANTIDADE_PEDIDO_COMPRA"), 3},
        {QStringLiteral("Estoque Atual"), QStringLiteral("ESTOQUE_ATUAL"), 3},
        {QStringLiteral("Estoque Mínimo"), QStringLiteral("ESTOQUE_MINIMO"), 3},
        {QStringLiteral("Qtde Suj. Compra"), QStringLiteral("QUANTIDADE_SUJESTAO_COMPRA"), 3},
        {QStringLiteral("Preço de Custo"), QStringLiteral("PRECO_CUSTO"), 3},
        {QStringLiteral("Total Custo"), QStringLiteral("TOTAL"), 2}};
    GravarCsvEscolhido(this, QStringLiteral("PONTO_REPOSICAO.csv"), LinhasCsvRegistros(*tbtemp, colunas));
}

QString Tfrmrel_mapa_materia_prima_ponto_reposicao::montarTitulo()
{
    return QStringLiteral("Mapa do Ponto de Reposição dos Materiais...");
}

void Tfrmrel_mapa_materia_prima_ponto_reposicao::validarFiltros()
{
    ExigirCodigo(estrutura.inicial, QStringLiteral("Estrutura Inicial Não Informado ou Inexistente. Verifique..."));
    ExigirCodigo(estrutura.final, QStringLiteral("Estrutura Final Não Informado ou Inexistente. Verifique..."));
}

void Tfrmrel_mapa_materia_prima_ponto_reposicao::montarConsulta(SqlRelatorio& sql)
{
    // What is still to come of the material's pending order items; none: 0.
    // Of every company: where that company's material of the code is this
    // one (the same description, a register the companies share).
    QString pedidos = QStringLiteral("0");
    if (cbpedidos->isChecked())
        pedidos = QStringLiteral("COALESCE((SELECT SUM(COALESCE(I.QUANTIDADE_CONSUMO, 0)) - "
                                 "SUM(COALESCE(I.QUANTIDADE_FATURADA, 0)) FROM IT_PEDIDO_COMPRA I "
                                 "WHERE I.MATERIA_PRIMA = M.CADASTRO AND I.STATUS = 'Pendente'%1), 0)")
                      .arg(cbpedidos_todas_empresas->isChecked()
                               ? QStringLiteral(" AND (I.EMPRESA = M.EMPRESA OR EXISTS (SELECT 1 FROM PRODUTO O "
                                                "WHERE O.EMPRESA = I.EMPRESA AND O.CADASTRO = I.MATERIA_PRIMA AND "
                                                "%1 = %2))")
                                     .arg(SqlIdentidadeParte(partes::produto(), QStringLiteral("O.DESCRICAO")),
                                          SqlIdentidadeParte(partes::produto(), QStringLiteral("M.DESCRICAO")))
                               : QStringLiteral(" AND I.EMPRESA = M.EMPRESA"));
    sql << QStringLiteral("SELECT M.EMPRESA, M.ESTRUTURA ESTRUTURA_MATERIAL, E.DESCRICAO DESCRICAO_ESTRUTURA_MATERIAL, "
                          "M.CADASTRO MATERIA_PRIMA, M.DESCRICAO DESCRICAO_MATERIA_PRIMA, "
                          "M.UNIDADE UNIDADE_MATERIA_PRIMA, M.SALDO ESTOQUE_ATUAL, M.MINIMA ESTOQUE_MINIMO, "
                          "M.COMPRA_CUSTO_MEDIO, M.COMPRA_ULTIMO_CUSTO, ")
               + pedidos + QStringLiteral(" QUANTIDADE_PEDIDO_COMPRA")
        << QStringLiteral("FROM PRODUTO M")
        << QStringLiteral("LEFT JOIN ESTRUTURA_MATERIA_PRIMA E ON E.EMPRESA = M.EMPRESA AND E.CADASTRO = M.ESTRUTURA")
        << QStringLiteral("WHERE M.EMPRESA = :EMPRESA AND M.TIPO_MATERIA_PRIMA = '2' AND M.CONTROLA_ESTOQUE = '2'");
    if (!cblistar_inativos->isChecked())
        sql << QStringLiteral("AND M.INATIVO = '1'");
    sql << QStringLiteral("AND M.MINIMA IS NOT NULL AND M.MINIMA > 0")
        << QStringLiteral("AND M.ESTRUTURA BETWEEN :ESTRUTURA_INICIAL AND :ESTRUTURA_FINAL")
        << QStringLiteral("ORDER BY E.DESCRICAO, M.ESTRUTURA, M.DESCRICAO, M.CADASTRO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("ESTRUTURA_INICIAL"), estrutura.inicial->texto());
    // The final structure takes its whole subtree.
    sql.parametro(QStringLiteral("ESTRUTURA_FINAL"), LimiteEstruturaMateriaPrima(estrutura.final->texto()));
}

bool Tfrmrel_mapa_materia_prima_ponto_reposicao::carregarDados()
{
    EscopoProgresso progresso(QStringLiteral("Filtrando os Materiais..."));
    using db::FieldType;
    tbtemp->close();
    tbtemp->clearFields();
    const struct {
        const char* nome;
        FieldType tipo;
        int tamanho;
    } campos[] = {{"EMPRESA", FieldType::Integer, 0},
                  {"ESTRUTURA_MATERIAL", FieldType::VarChar, 15},
                  {"DESCRICAO_ESTRUTURA_MATERIAL", FieldType::VarChar, 50},
                  {"MATERIA_PRIMA", FieldType::Integer, 0},
                  {"DESCRICAO_MATERIA_PRIMA", FieldType::VarChar, 120},
                  {"UNIDADE_MATERIA_PRIMA", FieldType::VarChar, 3},
                  {"ESTOQUE_ATUAL", FieldType::Double, 0},
                  {"ESTOQUE_MINIMO", FieldType::Double, 0},
                  {"COMPRA_CUSTO_MEDIO", FieldType::Double, 0},
                  {"COMPRA_ULTIMO_CUSTO", FieldType::Double, 0},
                  {"QUANTIDADE_PEDIDO_COMPRA", FieldType::Double, 0},
                  {"QUANTIDADE_SUJESTAO_COMPRA", FieldType::Double, 0},
                  {"PRECO_CUSTO", FieldType::Double, 0},
                  {"TOTAL", FieldType::Double, 0}};
    for (const auto& c : campos)
        tbtemp->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    tbtemp->open();
    db::Query& q = *query1;
    const auto numero = [&q](const char* campo) {
        const db::Field f = q.field(QString::fromLatin1(campo));
        return f.asDouble();
    };
    const auto texto = [&q](const char* campo) {
        const db::Field f = q.field(QString::fromLatin1(campo));
        return f.isNull() ? QVariant() : QVariant(f.asString());
    };
    for (q.first(); !q.eof(); q.next()) {
        const double atual = numero("ESTOQUE_ATUAL");
        const double minimo = numero("ESTOQUE_MINIMO");
        const double pedidos = os::roundHalfAway(numero("QUANTIDADE_PEDIDO_COMPRA"), 3);
        // Below the minimum once the balance and what is on order are counted, at three decimals.
        if (!AbaixoPontoReposicao(minimo, os::roundHalfAway(atual, 3), pedidos))
            continue;
        const double sugestao = SugestaoReposicaoMinimo(minimo, atual, pedidos);
        const double preco = CustoReposicaoMinimo(numero("COMPRA_CUSTO_MEDIO"), numero("COMPRA_ULTIMO_CUSTO"));
        tbtemp->appendRecord({q.field(QStringLiteral("EMPRESA")).asInt(), texto("ESTRUTURA_MATERIAL"),
                              texto("DESCRICAO_ESTRUTURA_MATERIAL"), q.field(QStringLiteral("MATERIA_PRIMA")).asInt(),
                              texto("DESCRICAO_MATERIA_PRIMA"), texto("UNIDADE_MATERIA_PRIMA"), atual, minimo,
                              numero("COMPRA_CUSTO_MEDIO"), numero("COMPRA_ULTIMO_CUSTO"), pedidos, sugestao, preco,
                              TotalReposicao(preco, sugestao)});
    }
    return tbtemp->recordCount() > 0;
}

void Tfrmrel_mapa_materia_prima_ponto_reposicao::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(12);
    const struct {
        const char* superior;
        const char* inferior;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
        const char* mascara;
        bool soma;
    } colunas[] = {{"", "Código", "MATERIA_PRIMA", 0, 40, Qt::AlignRight, "", false},
                   {"", "Descrição do Material", "DESCRICAO_MATERIA_PRIMA", 45, 250, Qt::AlignLeft, "", false},
                   {"", "UN", "UNIDADE_MATERIA_PRIMA", 298, 22, Qt::AlignHCenter, "", false},
                   {"Pedidos", "Compra", "QUANTIDADE_PEDIDO_COMPRA", 322, 62, Qt::AlignRight, ",0.000", true},
                   {"Estoque", "Atual", "ESTOQUE_ATUAL", 386, 62, Qt::AlignRight, ",0.000", true},
                   {"Estoque", "Mínimo", "ESTOQUE_MINIMO", 450, 62, Qt::AlignRight, ",0.000", true},
                   {"Qtde Suj.", "Compra", "QUANTIDADE_SUJESTAO_COMPRA", 514, 62, Qt::AlignRight, ",0.000", true},
                   {"Preço de", "Custo", "PRECO_CUSTO", 578, 56, Qt::AlignRight, ",0.000", false},
                   {"Total", "Custo", "TOTAL", 636, 66, Qt::AlignRight, ",0.00", true}};
    l.columnHeader.height = 2 * linha + px(3);
    l.detail.height = linha;
    auto& grupo = l.addGroup(QStringLiteral("ESTRUTURA_MATERIAL"), QStringList{QStringLiteral("ESTRUTURA_MATERIAL")});
    grupo.header.height = px(3);
    grupo.footer.height = linha + px(4);
    grupo.footer.addComputed({0, px(1), px(310), linha}, [](const report::Context& c) {
        return c.text(QStringLiteral("DESCRICAO_ESTRUTURA_MATERIAL")) + QStringLiteral(" ==>");
    }, QString(), Qt::AlignRight).setBold();
    grupo.footer.addLine(linha + px(2));
    l.summary.height = linha + px(4);
    l.summary.addLine(0);
    l.summary.addLabel({0, px(2), px(310), linha}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), Qt::AlignRight).setBold();
    for (const auto& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        if (*c.superior)
            l.columnHeader.addLabel(r, QString::fromUtf8(c.superior), c.alinhamento).setBold();
        l.columnHeader.addLabel(r.translated(0, linha), QString::fromUtf8(c.inferior), c.alinhamento).setBold();
        l.detail.addField(r, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.alinhamento);
        if (!c.soma)
            continue;
        for (report::Band* b : {&grupo.footer, &l.summary})
            b->addTotal(r.translated(0, b == &l.summary ? px(2) : px(1)), report::TotalKind::Sum,
                        QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara))
                .setBold();
    }
    l.columnHeader.addLine(2 * linha + px(1));
    MontarRodapePadrao(l, true);
}
