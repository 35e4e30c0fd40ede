#include "production/impressao_ordem_madereira.h"

#include "frames/colunas_relatorio.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/datasource.h"
#include "services/parsis.h"

namespace {

QString texto(db::Query& q, const char* campo)
{
    return q.field(QString::fromLatin1(campo)).asString();
}

} // namespace

std::vector<LinhaResumoCarregamento> LerResumoCarregamento(db::Transaction& tr, int empresa, int numero)
{
    // Every join stays within the order's company; a product's packaging is
    // the last one stored, so a product with several never counts twice.
    db::Query q(tr, QStringLiteral(
                        "SELECT O.EMPRESA, I.DESCRICAO_PRODUTO, O.DESTINO, SUM(I.QUANTIDADE) QUANTIDADE, PE.LARGURA, "
                        "I.PEDIDO_NUMERO, C.ENDERECO, C.NUMERO_ENDERECO, C.CIDADE, C.BAIRRO, C.NOME NOME_CLIENTE, "
                        "R.NOME NOME_REGIAO, O.RESPONSAVEL, IP.COMPLEMENTO_PRODUTO "
                        "FROM ORDEM_PRODUCAO O "
                        "LEFT JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                        "LEFT JOIN PEDIDO_VENDA P ON P.EMPRESA = O.EMPRESA AND P.NUMERO = I.PEDIDO_NUMERO "
                        "LEFT JOIN IT_PEDIDO_VENDA IP ON IP.EMPRESA = P.EMPRESA AND IP.NUMERO = P.NUMERO AND "
                        "IP.SEQ = I.PEDIDO_SEQ "
                        "LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE "
                        "LEFT JOIN PRODUTO_EMBALAGEM PE ON PE.EMPRESA = I.EMPRESA AND PE.PRODUTO = I.PRODUTO AND "
                        "PE.SEQ = (SELECT MAX(X.SEQ) FROM PRODUTO_EMBALAGEM X WHERE X.EMPRESA = I.EMPRESA AND "
                        "X.PRODUTO = I.PRODUTO) "
                        "LEFT JOIN REGIAO R ON R.EMPRESA = O.EMPRESA AND R.CADASTRO = O.REGIAO "
                        "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO "
                        "GROUP BY 1, 9, 6, 2, 3, 5, 7, 8, 10, 11, 12, 13, 14 "
                        "ORDER BY 1, 9, 6, 2, 3, 5, 7, 8, 10, 11, 12, 13, 14"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numero);
    q.open();
    std::vector<LinhaResumoCarregamento> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaResumoCarregamento l;
        l.cidade = texto(q, "CIDADE");
        l.bairro = texto(q, "BAIRRO");
        if (!q.field("PEDIDO_NUMERO").isNull())
            l.pedido = q.field("PEDIDO_NUMERO").asInt();
        l.nomeCliente = texto(q, "NOME_CLIENTE");
        l.endereco = texto(q, "ENDERECO");
        l.numeroEndereco = texto(q, "NUMERO_ENDERECO");
        l.descricao = texto(q, "DESCRICAO_PRODUTO");
        l.destino = texto(q, "DESTINO");
        l.complemento = texto(q, "COMPLEMENTO_PRODUTO");
        l.nomeRegiao = texto(q, "NOME_REGIAO");
        l.responsavel = texto(q, "RESPONSAVEL");
        if (!q.field("LARGURA").isNull())
            l.largura = q.field("LARGURA").asDouble();
        l.quantidade = os::roundHalfAway(q.field("QUANTIDADE").asDouble(), 3);
        r.push_back(l);
    }
    return r;
}

std::vector<LinhaMaterialOrdem> LerMateriaisOrdem(db::Transaction& tr, int empresa, int numero)
{
    // Direct materials, then those of the products' sub-assemblies; equal
    // items both count (each takes its stock).
    db::Query q(tr, QStringLiteral(
                        "SELECT 1 ORIGEM, IOP.SEQ, IOP.PRODUTO, IOP.DESCRICAO_PRODUTO, C.MATERIA_PRIMA, "
                        "C.DESCRICAO_MATERIAL, M.SALDO, M.UNIDADE, C.QUANTIDADE, IOP.QUANTIDADE QUANTIDADE_OP "
                        "FROM IT_ORDEM_PRODUCAO IOP "
                        "JOIN PRODUTO_COMPOSICAO C ON C.EMPRESA = IOP.EMPRESA AND C.PRODUTO = IOP.PRODUTO "
                        "LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
                        "WHERE IOP.EMPRESA = :EMPRESA1 AND IOP.NUMERO = :NUMERO1 "
                        "UNION ALL "
                        "SELECT 2, IOP.SEQ, SC.SUBCONJUNTO, PSC.DESCRICAO, C.MATERIA_PRIMA, C.DESCRICAO_MATERIAL, "
                        "M.SALDO, M.UNIDADE, C.QUANTIDADE, IOP.QUANTIDADE "
                        "FROM IT_ORDEM_PRODUCAO IOP "
                        "JOIN PRODUTO_SUBCONJUNTO_COMPOSICAO SC ON SC.EMPRESA = IOP.EMPRESA AND "
                        "SC.PRODUTO = IOP.PRODUTO "
                        "JOIN PRODUTO PSC ON PSC.EMPRESA = SC.EMPRESA AND PSC.CADASTRO = SC.SUBCONJUNTO "
                        "JOIN PRODUTO_COMPOSICAO C ON C.EMPRESA = SC.EMPRESA AND C.PRODUTO = SC.SUBCONJUNTO "
                        "LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
                        "WHERE IOP.EMPRESA = :EMPRESA2 AND IOP.NUMERO = :NUMERO2 "
                        "ORDER BY 3, 1, 2, 5"));
    q.setInt("EMPRESA1", empresa);
    q.setInt("NUMERO1", numero);
    q.setInt("EMPRESA2", empresa);
    q.setInt("NUMERO2", numero);
    q.open();
    std::vector<LinhaMaterialOrdem> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaMaterialOrdem l;
        l.produto = q.field("PRODUTO").asInt();
        l.descricaoProduto = texto(q, "DESCRICAO_PRODUTO");
        l.materiaPrima = q.field("MATERIA_PRIMA").asInt();
        l.descricaoMaterial = texto(q, "DESCRICAO_MATERIAL");
        l.unidade = texto(q, "UNIDADE");
        l.saldo = q.field("SALDO").asDouble();
        const double porUnidade = q.field("QUANTIDADE").asDouble();
        const double usado = porUnidade * q.field("QUANTIDADE_OP").asDouble();
        const bool direto = q.field("ORIGEM").asInt() == 1;
        l.quantidadeUtilizada = os::roundHalfAway(direto ? porUnidade : usado, 3);
        l.estoqueFinal = os::roundHalfAway(l.saldo - usado, 3);
        r.push_back(l);
    }
    return r;
}

namespace {

using report::px;

QString empresaTexto(parsis::Coluna c)
{
    return ParsisEmpresaAtual().texto(c);
}

QVariant valor(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

std::unique_ptr<RelatorioImpressaoOrdem> RelatorioResumoCarregamento(const std::vector<LinhaResumoCarregamento>& linhas,
                                                                     const QDateTime& emissao)
{
    auto r = std::make_unique<RelatorioImpressaoOrdem>();
    r->dados = std::make_unique<report::MemoryDataSource>(
        QStringList{QStringLiteral("CIDADE"), QStringLiteral("BAIRRO"), QStringLiteral("PEDIDO_NUMERO"),
                    QStringLiteral("NOME_CLIENTE"), QStringLiteral("ENDERECO_CLIENTE"), QStringLiteral("LARGURA"),
                    QStringLiteral("QUANTIDADE"), QStringLiteral("DESCRICAO_PRODUTO"),
                    QStringLiteral("COMPLEMENTO_PRODUTO"), QStringLiteral("RESPONSAVEL")});
    for (const LinhaResumoCarregamento& l : linhas)
        r->dados->addRow({l.cidade, l.bairro, l.pedido ? QVariant(*l.pedido) : QVariant(), l.nomeCliente,
                          l.endereco + QStringLiteral(", ") + l.numeroEndereco + QStringLiteral(" - ") + l.bairro,
                          valor(l.largura), l.quantidade, l.descricao, l.complemento, l.responsavel});
    r->relatorio.setDataSource(r->dados.get());
    report::Layout& lay = r->relatorio.layout();
    lay.font = report::defaultFont(8);
    const double w = lay.width();
    const double linha = px(14);
    using C = parsis::Coluna;
    auto& h = lay.pageHeader;
    h.height = px(70);
    h.addLabel({0, 0, w * 0.6, px(16)}, empresaTexto(C::INSTITUICAO)).setBold().setPointSize(10);
    h.addLabel({w * 0.6, 0, w * 0.4, linha},
               QStringLiteral("CNPJ: ") + empresaTexto(C::CNPJ) + QStringLiteral("   I.E: ") + empresaTexto(C::IE),
               Qt::AlignRight);
    h.addLabel({0, px(18), w, px(16)}, QStringLiteral("Resumo do Carregamento"), Qt::AlignHCenter)
        .setBold()
        .setPointSize(11);
    h.addLabel({0, px(36), w, linha}, empresaTexto(C::ENDERECO) + QStringLiteral(" - ") + empresaTexto(C::NUMERO) +
                                          QStringLiteral(" - ") + empresaTexto(C::BAIRRO) + QStringLiteral(" - ") +
                                          QStringLiteral("Fone: ") + empresaTexto(C::FONE));
    h.addLabel({0, px(50), w, linha}, empresaTexto(C::CEP) + QStringLiteral(" - ") + empresaTexto(C::CIDADE));
    h.addLine(px(66));
    auto& t = lay.title;
    t.height = px(20);
    t.addLabel({0, px(2), px(260), linha}, QStringLiteral("Informações da Ordem de Produção")).setBold();
    t.addLabel({px(280), px(2), px(260), linha},
               QStringLiteral("Data: ") + emissao.date().toString(QStringLiteral("dd/MM/yyyy")));
    auto& c = lay.columnHeader;
    c.height = linha + px(3);
    c.addLabel({0, 0, px(80), linha}, QStringLiteral("ESPESSURA"), Qt::AlignRight).setBold();
    c.addLabel({px(90), 0, px(80), linha}, QStringLiteral("QUANTIDADE"), Qt::AlignRight).setBold();
    c.addLabel({px(190), 0, px(340), linha}, QStringLiteral("DESCRIÇÃO")).setBold();
    c.addLine(linha + px(1));
    auto& cidade = lay.addGroup(QStringLiteral("cidade"), QStringList{QStringLiteral("CIDADE")});
    cidade.header.height = linha + px(2);
    cidade.header
        .addComputed({0, px(1), w, linha},
                     [](const report::Context& x) {
                         return QVariant(x.value(QStringLiteral("CIDADE")).toString() + QStringLiteral(" - ") +
                                         x.value(QStringLiteral("BAIRRO")).toString());
                     })
        .setBold();
    auto& pedido = lay.addGroup(QStringLiteral("pedido"), QStringList{QStringLiteral("PEDIDO_NUMERO")});
    pedido.header.height = 2 * linha + px(2);
    pedido.header.addLabel({0, px(1), px(45), linha}, QStringLiteral("Pedido:"));
    pedido.header.addField({px(45), px(1), px(60), linha}, QStringLiteral("PEDIDO_NUMERO"));
    pedido.header.addLabel({px(110), px(1), px(45), linha}, QStringLiteral("Cliente:"));
    pedido.header.addField({px(155), px(1), w - px(155), linha}, QStringLiteral("NOME_CLIENTE"));
    pedido.header.addLabel({0, px(1) + linha, px(55), linha}, QStringLiteral("Endereço:"));
    pedido.header.addField({px(55), px(1) + linha, w - px(55), linha}, QStringLiteral("ENDERECO_CLIENTE"));
    auto& d = lay.detail;
    d.height = px(18);
    d.addField({0, 0, px(80), linha}, QStringLiteral("LARGURA"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({px(90), 0, px(80), linha}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({px(190), 0, w - px(190), linha}, QStringLiteral("DESCRICAO_PRODUTO"));
    // The complement on a line of its own, only when there is one.
    d.addField({px(190), px(16), w - px(190), 0}, QStringLiteral("COMPLEMENTO_PRODUTO"))
        .setWordWrap()
        .setPrintWhen([](const report::Context& x) {
            return !x.value(QStringLiteral("COMPLEMENTO_PRODUTO")).toString().trimmed().isEmpty();
        });
    auto& s = lay.summary;
    s.height = 2 * linha + px(4);
    s.addLine(px(1));
    s.addLabel({0, px(3), px(80), linha}, QStringLiteral("Total =>"), Qt::AlignRight).setBold();
    s.addTotal({px(90), px(3), px(80), linha}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
               QStringLiteral(",0.000"))
        .setBold();
    s.addLabel({0, px(3) + linha, px(80), linha}, QStringLiteral("Responsável:"), Qt::AlignRight);
    s.addComputed({px(90), px(3) + linha, px(300), linha}, [](const report::Context& x) {
        return x.value(QStringLiteral("RESPONSAVEL"));
    });
    return r;
}

std::unique_ptr<RelatorioImpressaoOrdem> RelatorioEstoqueMateriais(const std::vector<LinhaMaterialOrdem>& linhas)
{
    auto r = std::make_unique<RelatorioImpressaoOrdem>();
    r->dados = std::make_unique<report::MemoryDataSource>(
        QStringList{QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("MATERIA_PRIMA"),
                    QStringLiteral("DESCRICAO_MATERIAL"), QStringLiteral("UNIDADE"), QStringLiteral("SALDO"),
                    QStringLiteral("QUANTIDADE"), QStringLiteral("ESTOQUE_FINAL")});
    for (const LinhaMaterialOrdem& l : linhas)
        r->dados->addRow({l.produto, l.descricaoProduto, l.materiaPrima, l.descricaoMaterial, l.unidade, l.saldo,
                          l.quantidadeUtilizada, l.estoqueFinal});
    r->relatorio.setDataSource(r->dados.get());
    report::Layout& lay = r->relatorio.layout();
    lay.font = report::defaultFont(8);
    const double w = lay.width();
    const double linha = px(14);
    auto& h = lay.pageHeader;
    h.height = px(40);
    h.addLabel({0, 0, w - px(140), px(16)}, empresaTexto(parsis::Coluna::INSTITUICAO)).setBold().setPointSize(10);
    h.addSystemText({w - px(140), 0, px(140), linha}, QStringLiteral("Data..: {date}"), Qt::AlignRight);
    h.addSystemText({w - px(140), linha, px(140), linha}, QStringLiteral("Hora..: {time}"), Qt::AlignRight);
    h.addSystemText({w - px(140), 2 * linha, px(140), linha}, QStringLiteral("Página..: {page}"), Qt::AlignRight);
    h.addLabel({0, px(18), w - px(140), px(16)}, QStringLiteral("Relatório do Estoque das Matérias Primas")).setBold();
    h.addLine(px(38));
    MontarColunasRelatorio(lay,
                           {{"Material", "MATERIA_PRIMA", 0, 50, true, ""},
                            {"Descrição do Material", "DESCRICAO_MATERIAL", 58, 250, false},
                            {"UN", "UNIDADE", 312, 28, false},
                            {"Estoque", "SALDO", 342, 65, true},
                            {"Qtd. Utilizada", "QUANTIDADE", 410, 70, true},
                            {"Estoque Final", "ESTOQUE_FINAL", 485, 70, true, "0.00"}},
                           linha);
    auto& g = lay.addGroup(QStringLiteral("produto"), QStringList{QStringLiteral("PRODUTO")});
    g.header.height = linha + px(2);
    g.header
        .addComputed({0, px(1), w, linha},
                     [](const report::Context& x) {
                         return QVariant(x.value(QStringLiteral("PRODUTO")).toString() + QStringLiteral(" - ") +
                                         x.value(QStringLiteral("DESCRICAO_PRODUTO")).toString());
                     })
        .setBold();
    return r;
}
