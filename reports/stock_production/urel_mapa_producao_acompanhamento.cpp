#include "reports/stock_production/urel_mapa_producao_acompanhamento.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>

#include <algorithm>
#include <tuple>
#include <QLineEdit>

namespace {

QString slot(const char* prefixo, int n)
{
    return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

Tfrmrel_mapa_producao_acompanhamento::Tfrmrel_mapa_producao_acompanhamento(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_producao_acompanhamento"),
                     QStringLiteral("Mapa do Acompanhamento da Produção"), pai)
{
    grupo = adicionarFaixaCodigos(QStringLiteral("grupo"), QStringLiteral("descricao_grupo"), cadastros::grupoProduto(),
                                  {QStringLiteral("Grupo Inicial"), QStringLiteral("Grupo Final")},
                                  {QStringLiteral("Descrição do Grupo Inicial"), QStringLiteral("Descrição do Grupo Final")});
    cbresumido = adicionarCaixa(QStringLiteral("cbresumido"), QStringLiteral("Listar Resumido"), false);
    db::MemoryTable* detalhado = adicionarTabelaTrabalho(QStringLiteral("tbtemp_detalhado"));
    db::MemoryTable* resumido = adicionarTabelaTrabalho(QStringLiteral("tbtemp_resumido"));
    detalhado->addField(QStringLiteral("PRODUTO"), db::FieldType::Integer);
    detalhado->addField(QStringLiteral("DESCRICAO_PRODUTO"), db::FieldType::VarChar, 120);
    detalhado->addField(QStringLiteral("GRUPO"), db::FieldType::Integer);
    detalhado->addField(QStringLiteral("DESCRICAO_GRUPO"), db::FieldType::VarChar, 50);
    detalhado->addField(QStringLiteral("SUBGRUPO"), db::FieldType::Integer);
    detalhado->addField(QStringLiteral("DESCRICAO_SUBGRUPO"), db::FieldType::VarChar, 50);
    detalhado->addField(QStringLiteral("ESTOQUE_INICIAL"), db::FieldType::Double);
    detalhado->addField(QStringLiteral("CUBAGEM"), db::FieldType::Double);
    for (int n = 0; n < SlotsCarga; ++n) {
        detalhado->addField(slot("QUANTIDADE_REGIAO_", n), db::FieldType::Double);
        detalhado->addField(slot("ESTOQUE_REGIAO_", n), db::FieldType::Double);
        detalhado->addField(slot("CUBAGEM_REGIAO_", n), db::FieldType::Double);
    }
    detalhado->addField(QStringLiteral("ESTOQUE_FINAL"), db::FieldType::Double);
    detalhado->open();
    resumido->addField(QStringLiteral("GRUPO"), db::FieldType::Integer);
    resumido->addField(QStringLiteral("DESCRICAO_GRUPO"), db::FieldType::VarChar, 50);
    resumido->addField(QStringLiteral("DESCRICAO_SUBGRUPO"), db::FieldType::VarChar, 50);
    resumido->addField(QStringLiteral("SALDO"), db::FieldType::Double);
    resumido->addField(QStringLiteral("CUBAGEM"), db::FieldType::Double);
    resumido->addField(QStringLiteral("PRODUCAO_DIARIA"), db::FieldType::Double);
    resumido->addField(QStringLiteral("TIPO_PRODUCAO_DIARIA"), db::FieldType::VarChar, 10);
    resumido->open();
    LayoutRelatorio& d = adicionarLayout(QStringLiteral("qr_detalhado"));
    d.fonte = QStringLiteral("tbtemp_detalhado");
    montarDetalhado(d);
    LayoutRelatorio& r = adicionarLayout(QStringLiteral("qr_resumido"));
    r.fonte = QStringLiteral("tbtemp_resumido");
    montarResumido(r);
    definirTextoNoDestino(false);
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_producao_acompanhamento::montarTitulo()
{
    return QStringLiteral("Mapa da Acompanhamento da Produção...");
}

void Tfrmrel_mapa_producao_acompanhamento::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT PR.GRUPO PR_GRUPO, GP.DESCRICAO GP_DESCRICAO, PR.SUBGRUPO PR_SUBGRUPO, "
                          "SP.DESCRICAO SP_DESCRICAO, PR.CADASTRO PR_CADASTRO, PR.DESCRICAO PR_DESCRICAO, "
                          "PR.SALDO PR_SALDO, PR.CUBAGEM PR_CUBAGEM, PR.ESPESSURA_TECNICA PR_ESPESSURA_TECNICA, "
                          "SP.PRODUCAO_DIARIA SP_PRODUCAO_DIARIA, SP.TIPO_PRODUCAO_DIARIA SP_TIPO_PRODUCAO_DIARIA")
        << QStringLiteral("FROM PRODUTO PR")
        << QStringLiteral("LEFT JOIN GRUPO_PRODUTO GP ON GP.EMPRESA = PR.EMPRESA AND GP.CADASTRO = PR.GRUPO")
        << QStringLiteral("LEFT JOIN SUBGRUPO_PRODUTO SP ON SP.EMPRESA = PR.EMPRESA AND SP.GRUPO = PR.GRUPO AND "
                          "SP.CADASTRO = PR.SUBGRUPO")
        << QStringLiteral("WHERE PR.EMPRESA = :EMPRESA AND PR.GRUPO BETWEEN :GRUPO_INICIAL AND :GRUPO_FINAL")
        << QStringLiteral("ORDER BY PR.CADASTRO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("GRUPO_INICIAL"), grupo.inicial->valor());
    sql.parametro(QStringLiteral("GRUPO_FINAL"), grupo.final->valor());
}

bool Tfrmrel_mapa_producao_acompanhamento::carregarDados()
{
    const bool complemento = ParametroAtivo(QStringLiteral("USA_COMPLEMENTO_PRODUTO"));
    std::vector<ProdutoAcompanhamento> produtos;
    for (query1->first(); !query1->eof(); query1->next()) {
        ProdutoAcompanhamento p;
        p.produto = query1->field(QStringLiteral("PR_CADASTRO")).asInt();
        const QString alternativa = query1->field(QStringLiteral("PR_ESPESSURA_TECNICA")).asString();
        p.descricao = complemento && !alternativa.trimmed().isEmpty()
                          ? alternativa
                          : query1->field(QStringLiteral("PR_DESCRICAO")).asString();
        p.grupo = query1->field(QStringLiteral("PR_GRUPO")).asInt();
        p.descricaoGrupo = query1->field(QStringLiteral("GP_DESCRICAO")).asString();
        p.subgrupo = query1->field(QStringLiteral("PR_SUBGRUPO")).asInt();
        p.descricaoSubgrupo = query1->field(QStringLiteral("SP_DESCRICAO")).asString();
        p.saldo = query1->field(QStringLiteral("PR_SALDO")).asDouble();
        p.cubagem = query1->field(QStringLiteral("PR_CUBAGEM")).asDouble();
        p.producaoDiaria = query1->field(QStringLiteral("SP_PRODUCAO_DIARIA")).asDouble();
        p.tipoProducaoDiaria = query1->field(QStringLiteral("SP_TIPO_PRODUCAO_DIARIA")).asString();
        produtos.push_back(p);
    }
    db::MemoryTable* detalhado = tabelaTrabalho(QStringLiteral("tbtemp_detalhado"));
    db::MemoryTable* resumido = tabelaTrabalho(QStringLiteral("tbtemp_resumido"));
    detalhado->emptyTable();
    resumido->emptyTable();
    rotulosCarga = {};
    if (produtos.empty())
        return false;
    const bool resumo = cbresumido->isChecked();
    AcompanhamentoCarga a;
    if (resumo) {
        db::Query q(*trgeral, QStringLiteral("SELECT I.PRODUTO, SUM(I.QUANTIDADE) QUANTIDADE FROM ORDEM_PRODUCAO O "
                                             "JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                                             "WHERE O.EMPRESA = :EMPRESA AND O.STATUS = 'Pendente' GROUP BY I.PRODUTO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.open();
        std::map<int, double> pendentes;
        for (q.first(); !q.eof(); q.next())
            pendentes[q.field(QStringLiteral("PRODUTO")).asInt()] += q.field(QStringLiteral("QUANTIDADE")).asDouble();
        a = AplicarPendentesJuntos(produtos, pendentes);
    } else {
        db::Query q(*trgeral,
                    QStringLiteral("SELECT O.NUMERO_CARGA, O.REGIAO, RE.SIGLA, I.PRODUTO, SUM(I.QUANTIDADE) QUANTIDADE "
                                   "FROM ORDEM_PRODUCAO O "
                                   "JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                                   "LEFT JOIN REGIAO RE ON RE.EMPRESA = O.EMPRESA AND RE.CADASTRO = O.REGIAO "
                                   "WHERE O.EMPRESA = :EMPRESA AND O.STATUS = 'Pendente' "
                                   "GROUP BY O.NUMERO_CARGA, O.REGIAO, RE.SIGLA, I.PRODUTO "
                                   "ORDER BY O.NUMERO_CARGA, O.REGIAO, RE.SIGLA, I.PRODUTO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.open();
        std::vector<PendenteCarga> pendentes;
        for (q.first(); !q.eof(); q.next())
            pendentes.push_back({q.field(QStringLiteral("NUMERO_CARGA")).asInt(), q.field(QStringLiteral("SIGLA")).asString(),
                                 q.field(QStringLiteral("PRODUTO")).asInt(), q.field(QStringLiteral("QUANTIDADE")).asDouble()});
        a = AplicarCargas(produtos, pendentes);
        rotulosCarga = a.rotulos;
    }
    if (resumo) {
        for (const LinhaResumoAcompanhamento& r : ResumirAcompanhamento(a))
            resumido->appendRecord({r.grupo, r.descricaoGrupo, r.descricaoSubgrupo, r.saldo, r.cubagem,
                                    r.producaoDiaria, r.tipoProducaoDiaria});
        resumido->first();
        return !resumido->isEmpty();
    }
    // By group, subgroup and product.
    std::vector<const LinhaAcompanhamentoCarga*> ordem;
    for (const LinhaAcompanhamentoCarga& l : a.linhas)
        ordem.push_back(&l);
    std::stable_sort(ordem.begin(), ordem.end(), [](const LinhaAcompanhamentoCarga* x, const LinhaAcompanhamentoCarga* y) {
        return std::tie(x->produto.grupo, x->produto.subgrupo, x->produto.produto) <
               std::tie(y->produto.grupo, y->produto.subgrupo, y->produto.produto);
    });
    for (const LinhaAcompanhamentoCarga* l : ordem) {
        QVariantList v{l->produto.produto,  l->produto.descricao,      l->produto.grupo, l->produto.descricaoGrupo,
                       l->produto.subgrupo, l->produto.descricaoSubgrupo, l->produto.saldo, l->produto.cubagem};
        for (int n = 0; n < SlotsCarga; ++n) {
            const auto k = static_cast<size_t>(n);
            v << l->quantidade[k] << l->estoque[k] << l->cubagem[k];
        }
        v << l->estoqueFinal;
        detalhado->appendRecord(v);
    }
    detalhado->first();
    return !detalhado->isEmpty();
}

LayoutRelatorio* Tfrmrel_mapa_producao_acompanhamento::escolherLayout()
{
    return layoutRelatorio(cbresumido->isChecked() ? QStringLiteral("qr_resumido") : QStringLiteral("qr_detalhado"));
}

void Tfrmrel_mapa_producao_acompanhamento::montarDetalhado(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    MontarCabecalhoPadrao(l);
    l.font = report::defaultFont(7);
    const double linha = px(13);
    const double xInicial = px(225), larguraInicial = px(50), xSlots = xInicial + larguraInicial + px(5);
    const double q = px(42), sd = px(42), cub = px(50), passo = q + sd + cub + px(4);
    auto& g = l.addGroup(QStringLiteral("grupo"), QStringList{QStringLiteral("GRUPO")});
    g.header.height = linha;
    g.header.addField({0, 0, px(500), linha}, QStringLiteral("DESCRICAO_GRUPO")).setBold();
    auto& s = l.addGroup(QStringLiteral("subgrupo"), QStringList{QStringLiteral("GRUPO"), QStringLiteral("SUBGRUPO")});
    s.header.height = 2 * linha + px(2);
    s.header.addField({0, 0, px(500), linha}, QStringLiteral("DESCRICAO_SUBGRUPO")).setBold();
    s.header.addLabel({xInicial, linha, larguraInicial, linha}, QStringLiteral("Inicial"), Qt::AlignRight).setBold();
    for (int n = 0; n < SlotsCarga; ++n) {
        const double x = xSlots + n * passo;
        s.header.addComputed({x, linha, q, linha}, [this, n](const report::Context&) {
                     return rotulosCarga[static_cast<size_t>(n)];
                 }, {}, Qt::AlignRight)
            .setBold();
        s.header.addLabel({x + q, linha, sd, linha}, QStringLiteral("SD"), Qt::AlignRight).setBold();
        s.header.addLabel({x + q + sd, linha, cub, linha}, QStringLiteral("Cub."), Qt::AlignRight).setBold();
    }
    s.header.addLine(2 * linha + px(1));
    l.detail.height = linha;
    l.detail.addField({0, 0, px(45), linha}, QStringLiteral("PRODUTO"), {}, Qt::AlignRight);
    l.detail.addField({px(50), 0, px(170), linha}, QStringLiteral("DESCRICAO_PRODUTO"));
    l.detail.addField({xInicial, 0, larguraInicial, linha}, QStringLiteral("ESTOQUE_INICIAL"), QStringLiteral("0"),
                      Qt::AlignRight)
        .setBold();
    // Summed per slot: the balances driven below zero by the slot's load.
    const auto soma = [](int n, bool cubagem) {
        return [n, cubagem](const report::Context& c) -> QVariant {
            const double quantidade = c.number(slot("QUANTIDADE_REGIAO_", n));
            const double estoque = c.number(slot("ESTOQUE_REGIAO_", n));
            if (!(quantidade > 0 && estoque < 0))
                return 0.0;
            return cubagem ? c.number(slot("CUBAGEM_REGIAO_", n)) : estoque;
        };
    };
    for (int n = 0; n < SlotsCarga; ++n) {
        const double x = xSlots + n * passo;
        const report::Condition usado = [n](const report::Context& c) {
            return c.number(slot("QUANTIDADE_REGIAO_", n)) > 0;
        };
        l.detail.addField({x, 0, q, linha}, slot("QUANTIDADE_REGIAO_", n), QStringLiteral("0"), Qt::AlignRight)
            .setPrintWhen(usado);
        l.detail.addField({x + q, 0, sd, linha}, slot("ESTOQUE_REGIAO_", n), QStringLiteral("0"), Qt::AlignRight)
            .setBold()
            .setPrintWhen(usado);
        l.detail.addField({x + q + sd, 0, cub, linha}, slot("CUBAGEM_REGIAO_", n), QStringLiteral(",0.000"),
                          Qt::AlignRight)
            .setPrintWhen(usado);
    }
    const auto totais = [&](report::Band& b, const QString& legenda) {
        b.height = linha + px(5);
        b.addLine(px(1));
        b.addLabel({0, px(3), px(220), linha}, legenda).setBold();
        for (int n = 0; n < SlotsCarga; ++n) {
            const double x = xSlots + n * passo;
            b.addTotal({x + q, px(3), sd, linha}, report::TotalKind::Sum, soma(n, false), QStringLiteral("0"));
            b.addTotal({x + q + sd, px(3), cub, linha}, report::TotalKind::Sum, soma(n, true), QStringLiteral(",0.000"));
        }
    };
    totais(s.footer, QStringLiteral("T.O.T.A.L   S.U.B.G.R.U.P.O...:"));
    totais(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    MontarRodapePadrao(l);
}

void Tfrmrel_mapa_producao_acompanhamento::montarResumido(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    l.font = report::defaultFont(8);
    const double linha = px(14);
    const QRectF sub(0, 0, px(300), linha), saldo(px(310), 0, px(110), linha), cubagem(px(430), 0, px(110), linha),
        dias(px(550), 0, px(100), linha);
    l.columnHeader.height = linha + px(3);
    l.columnHeader.addLabel(sub, QStringLiteral("Descrição do Subgrupo")).setBold();
    l.columnHeader.addLabel(saldo, QStringLiteral("Saldo"), Qt::AlignRight).setBold();
    l.columnHeader.addLabel(cubagem, QStringLiteral("Cubagem"), Qt::AlignRight).setBold();
    l.columnHeader.addLabel(dias, QStringLiteral("Quant. Dias"), Qt::AlignRight).setBold();
    l.columnHeader.addLine(linha + px(1));
    auto& g = l.addGroup(QStringLiteral("grupo"), QStringList{QStringLiteral("GRUPO")});
    g.header.height = linha;
    g.header.addField({0, 0, px(500), linha}, QStringLiteral("DESCRICAO_GRUPO")).setBold();
    const auto linhaResumo = [](const report::Context& c) {
        LinhaResumoAcompanhamento r;
        r.saldo = c.number(QStringLiteral("SALDO"));
        r.cubagem = c.number(QStringLiteral("CUBAGEM"));
        r.producaoDiaria = c.number(QStringLiteral("PRODUCAO_DIARIA"));
        r.tipoProducaoDiaria = c.text(QStringLiteral("TIPO_PRODUCAO_DIARIA"));
        return DiasProducaoResumo(r);
    };
    l.detail.height = linha;
    l.detail.addField(sub, QStringLiteral("DESCRICAO_SUBGRUPO"));
    // A line without shortfall prints its balance and cubage empty.
    const auto semFalta = [](const report::Context& c) { return c.number(QStringLiteral("SALDO")) != 0; };
    l.detail.addField(saldo, QStringLiteral("SALDO"), QStringLiteral(",0.000"), Qt::AlignRight).setPrintWhen(semFalta);
    l.detail.addField(cubagem, QStringLiteral("CUBAGEM"), QStringLiteral(",0.000"), Qt::AlignRight)
        .setPrintWhen(semFalta);
    l.detail.addComputed(dias,
                         [linhaResumo](const report::Context& c) -> QVariant {
                             const DiasProducao d = linhaResumo(c);
                             return d.semCapacidade ? QStringLiteral("0.00") : os::formatNumber(d.dias, 2);
                         },
                         {}, Qt::AlignRight);
    l.summary.height = linha + px(5);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(3), px(300), linha}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")).setBold();
    l.summary.addTotal(saldo.translated(0, px(3)), report::TotalKind::Sum, QStringLiteral("SALDO"), QStringLiteral(",0.000"));
    l.summary.addTotal(cubagem.translated(0, px(3)), report::TotalKind::Sum, QStringLiteral("CUBAGEM"),
                       QStringLiteral(",0.000"));
    l.summary.addTotal(dias.translated(0, px(3)), report::TotalKind::Sum,
                       [linhaResumo](const report::Context& c) -> QVariant { return linhaResumo(c).dias; },
                       QStringLiteral(",0.00"));
    MontarRodapePadrao(l);
}
