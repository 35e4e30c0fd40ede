/*
 * Works out how much material the chosen quotes use. MontarConsulta writes the SQL, Acumular walks
 * its rows and sums them, and ConsumoPorUnidade turns the measures and formula of a row into the
 * consumption of one unit. Acumular reads the columns by the aliases given in the query, so the
 * two must change together. NumerosDigitados stands apart and parses a typed list into numbers
 * like those the filter holds.
 */
#include "purchasing/consumo_orcamento.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "products/expressao.h"
#include "purchasing/leitura_registro.h"
#include "services/funcoes_texto.h"

#include <QMap>
#include <QRegularExpression>

namespace consumo {

std::optional<QList<int>> NumerosDigitados(const QString& texto)
{
    // Blanks go before the split, even inside a number, so "1 5" reads as 15. Empty parts are
    // skipped: "1,,5," gives {1, 5}.
    QString t = texto;
    t.remove(QLatin1Char(' '));
    QList<int> r;
    for (const QString& parte : t.split(QLatin1Char(','))) {
        if (parte.isEmpty())
            continue;
        bool ok = false;
        const int n = parte.toInt(&ok);
        // toInt accepts a sign, so the digit check is what refuses "-5" and "+5". The ok flag then
        // catches digits that overflow an int, such as 99999999999.
        for (QChar c : parte)
            if (!c.isDigit())
                return std::nullopt;
        if (!ok)
            return std::nullopt;
        r << n;
    }
    // Text of commas and blanks gives none, not an empty list, because MontarConsulta takes an
    // empty list as no number filter at all.
    if (r.isEmpty())
        return std::nullopt;
    return r;
}

namespace {

// Values enter the formula as text with three decimals: 1.5 becomes "1,500", and 0.0004 becomes
// "0,000" and so counts as zero.
QString TresCasas(double v)
{
    // The system's decimal comma, no grouping.
    return QString::number(os::roundHalfAway(v, 3), 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

double ConsumoPorUnidade(const QString& formula, const Medidas& m)
{
    // The composition's quantity is returned as stored, without the rounding to three decimals
    // that a formula's value gets.
    if (formula.trimmed().isEmpty())
        return m.quantidadeComposicao;
    QString t = formula;
    // The angle brackets belong to the marker, so <COMPRIMENTO> is not found inside <MCOMPRIMENTO>
    // and the order of the table does not matter. The average cost gives way to the cost price
    // when it is not above zero.
    const struct {
        const char* nome;
        double valor;
    } marcadores[] = {
        {"<ALTURA>", m.altura},
        {"<LARGURA>", m.largura},
        {"<COMPRIMENTO>", m.comprimento},
        {"<QUANTIDADE>", m.quantidadeComposicao},
        {"<MPESO_BRUTO>", m.pesoBruto},
        {"<MPESO_LIQUIDO>", m.pesoLiquido},
        {"<MPRECO_CUSTO>", m.precoCusto},
        {"<MCOMPRIMENTO>", m.comprimentoEmbalagem},
        {"<MCUSTO_MEDIO>", m.custoMedio > 0 ? m.custoMedio : m.precoCusto},
    };
    // With a width of 2 and a height of 1.5, "<LARGURA>*<altura>" becomes "2,000*1,500". A marker
    // that is not in the table stays in the text and reaches the expression reader as written.
    for (const auto& mk : marcadores)
        t.replace(QString::fromLatin1(mk.nome), TresCasas(mk.valor), Qt::CaseInsensitive);
    // Formulas are written with decimal commas; the reader takes points.
    return CalcularExpressao(TrocarSeparadorDecimal(t), 3).toDouble();
}

void MontarConsulta(SqlRelatorio& sql, int empresa, const Filtro& f)
{
    // The left joins keep items that have no composition, registered material or formula. Item and
    // packaging both have height, width and length, so the packaging's take the _MATERIAL aliases.
    sql << QStringLiteral("SELECT O.NUMERO, O.STATUS, O.EMISSAO, O.CONTATO, IO.PRODUTO, IO.DESCRICAO,")
        << QStringLiteral("IO.UNIDADE AS UNIDADE_PRODUTO, IO.QUANTIDADE, IO.ALTURA, IO.LARGURA, IO.COMPRIMENTO,")
        << QStringLiteral("IOB.MATERIA_PRIMA, IOB.QUANTIDADE AS QUANTIDADE_MATERIAL, M.DESCRICAO AS DESCRICAO_MATERIAL,")
        << QStringLiteral("M.UNIDADE AS UNIDADE_MATERIAL, M.PESO_BRUTO, M.PESO_LIQUIDO, M.PRECO_CUSTO, M.COMPRA_CUSTO_MEDIO,")
        << QStringLiteral("ME.ALTURA AS ALTURA_MATERIAL, ME.LARGURA AS LARGURA_MATERIAL, ME.COMPRIMENTO AS COMPRIMENTO_MATERIAL,")
        << QStringLiteral("FC.FORMULA_2 AS FORMULA_CONSUMO")
        << QStringLiteral("FROM ORCAMENTO O")
        << QStringLiteral("LEFT JOIN CLIENTE C ON C.EMPRESA = O.EMPRESA AND C.CADASTRO = O.CLIENTE")
        << QStringLiteral("LEFT JOIN IT_ORCAMENTO IO ON IO.EMPRESA = O.EMPRESA AND IO.NUMERO = O.NUMERO")
        << QStringLiteral("LEFT JOIN IT_ORCAMENTO_BASE_COMPOSICAO IOB ON IOB.EMPRESA = IO.EMPRESA AND IOB.NUMERO = IO.NUMERO "
                          "AND IOB.SEQ = IO.SEQ")
        << QStringLiteral("LEFT JOIN PRODUTO M ON M.EMPRESA = O.EMPRESA AND M.CADASTRO = IOB.MATERIA_PRIMA")
        // One packaging per material (its first), so a material is never counted twice.
        << QStringLiteral("LEFT JOIN PRODUTO_EMBALAGEM ME ON ME.EMPRESA = M.EMPRESA AND ME.PRODUTO = M.CADASTRO AND ME.SEQ = "
                          "(SELECT MIN(E2.SEQ) FROM PRODUTO_EMBALAGEM E2 WHERE E2.EMPRESA = M.EMPRESA AND E2.PRODUTO = M.CADASTRO)")
        << QStringLiteral("LEFT JOIN FORMULAS_CONSUMO_MATERIAL FC ON FC.EMPRESA = O.EMPRESA AND FC.NUMERO = IOB.FORMULA_CONSUMO");
    QList<OpcaoFiltroRelatorio> opcoes;
    // Holds the conditions that do not depend on the filter. A quote without items still comes out
    // of the left join with a null IO.SEQ, and the second condition drops it.
    OpcaoFiltroRelatorio base;
    base.condicoes = [empresa] {
        return QList<CondicaoRelatorio>{CondicaoRelatorio::igual(QStringLiteral("O.EMPRESA"), empresa),
                                        CondicaoRelatorio{QStringLiteral("IO.SEQ"), QStringLiteral("IS NOT NULL"), {}}};
    };
    base.linhas = [] { return QList<LinhaFiltroRelatorio>{}; };
    opcoes << base;
    // The flag is copied into the option, but the conditions passed in hold f by reference, so
    // they have to be evaluated before this function returns.
    const auto opcao = [&opcoes](bool ativa, std::function<QList<CondicaoRelatorio>()> c) {
        OpcaoFiltroRelatorio o;
        o.ativa = [ativa] { return ativa; };
        o.condicoes = std::move(c);
        o.linhas = [] { return QList<LinhaFiltroRelatorio>{}; };
        opcoes << o;
    };
    opcao(f.porEmissao, [&f] { return CondicoesDias(QStringLiteral("O.EMISSAO"), f.emissaoInicial, f.emissaoFinal); });
    opcao(f.porCliente, [&f] { return QList<CondicaoRelatorio>{CondicaoRelatorio::igual(QStringLiteral("O.NOME_CLIENTE"), f.nomeCliente)}; });
    opcao(f.porStatus, [&f] { return QList<CondicaoRelatorio>{CondicaoRelatorio::igual(QStringLiteral("O.STATUS"), f.status)}; });
    // The state comes from the client's registration, not from the quote, so a quote whose client
    // has no row there does not match this filter.
    opcao(f.porEstado, [&f] { return QList<CondicaoRelatorio>{CondicaoRelatorio::igual(QStringLiteral("C.ESTADO"), f.estado)}; });
    // The three texts are kept and put back after AplicarOpcoesFiltro, so building this query
    // leaves them as the caller had them, whatever that call writes there.
    const QString texto1 = FiltroRelatorio1, texto2 = FiltroRelatorio2, texto3 = FiltroRelatorio3;
    AplicarOpcoesFiltro(opcoes, sql);
    FiltroRelatorio1 = texto1;
    FiltroRelatorio2 = texto2;
    FiltroRelatorio3 = texto3;
    if (f.porNumeros && !f.numeros.isEmpty()) {
        // Each number a bound integer.
        QStringList marcas;
        // Numbers {5, 9} give "O.NUMERO IN (:NUMERO_0, :NUMERO_1)". The text begins with AND, so
        // it relies on the base option having opened the WHERE clause.
        for (int i = 0; i < f.numeros.size(); ++i) {
            marcas << QStringLiteral(":NUMERO_%1").arg(i);
            sql.parametro(QStringLiteral("NUMERO_%1").arg(i), f.numeros[i]);
        }
        sql << QStringLiteral("  AND O.NUMERO IN (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    sql << QStringLiteral("ORDER BY O.NUMERO, IO.PRODUTO, IOB.MATERIA_PRIMA");
}

QList<Linha> Acumular(db::RecordSet& q)
{
    // The map sorts by its key, so the result comes out by quote, product and material whatever
    // the order of the rows.
    QMap<std::tuple<int, int, int>, Linha> linhas;
    for (q.first(); !q.eof(); q.next()) {
        const auto chave = std::make_tuple(q.field("NUMERO").asInt(), q.field("PRODUTO").asInt(),
                                           q.field("MATERIA_PRIMA").asInt());
        auto it = linhas.find(chave);
        // The first row of a key supplies the texts. Later rows of the same key add their quantity
        // and nothing else, so a differing description on a second item of the same product is not
        // shown.
        if (it == linhas.end()) {
            Linha l;
            l.numero = std::get<0>(chave);
            l.status = q.field("STATUS").asString().trimmed();
            const db::Field e = q.field(QStringLiteral("EMISSAO"));
            l.emissao = e.asDateText();
            l.contato = q.field("CONTATO").asString().trimmed();
            l.produto = std::get<1>(chave);
            l.descricaoProduto = q.field("DESCRICAO").asString().trimmed();
            l.unidadeProduto = q.field("UNIDADE_PRODUTO").asString().trimmed();
            l.materiaPrima = std::get<2>(chave);
            l.descricaoMaterial = q.field("DESCRICAO_MATERIAL").asString().trimmed();
            l.unidadeMaterial = q.field("UNIDADE_MATERIAL").asString().trimmed();
            it = linhas.insert(chave, l);
        }
        // Read again on each row, since two items with the same product can have different
        // measures. The packaging length comes from COMPRIMENTO_MATERIAL, not from the item's own
        // COMPRIMENTO.
        Medidas m;
        m.altura = q.field("ALTURA").asDouble();
        m.largura = q.field("LARGURA").asDouble();
        m.comprimento = q.field("COMPRIMENTO").asDouble();
        m.quantidadeComposicao = q.field("QUANTIDADE_MATERIAL").asDouble();
        m.pesoBruto = q.field("PESO_BRUTO").asDouble();
        m.pesoLiquido = q.field("PESO_LIQUIDO").asDouble();
        m.precoCusto = q.field("PRECO_CUSTO").asDouble();
        m.custoMedio = q.field("COMPRA_CUSTO_MEDIO").asDouble();
        m.comprimentoEmbalagem = q.field("COMPRIMENTO_MATERIAL").asDouble();
        const double porUnidade = ConsumoPorUnidade(q.field("FORMULA_CONSUMO").asString().trimmed(), m);
        // The running sum is rounded at each row: 2 units at 1.25 give 2.5, and 3 more at 0.5
        // bring it to 4. Small remainders are therefore dropped row by row, not once at the end.
        it->quantidade = os::roundHalfAway(it->quantidade + q.field("QUANTIDADE").asDouble() * porUnidade, 3);
    }
    return linhas.values();
}

} // namespace consumo
