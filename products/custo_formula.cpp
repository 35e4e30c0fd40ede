/*
 * Turns consumption formulas into prices and quantities. A product and a sub-assembly or
 * composition row are read from the database, their numbers take the place of the formula's
 * placeholders, and the resulting text goes to ValorExpressao. The price path and the quantity
 * path share SubstituirMarcadores and avaliarFormulaPreenchida, which turns a missing value or a
 * refused text into a FalhaFormula. The pricing functions that take a transaction only read, while
 * CalcularQuantidadeFormulaComposicao also writes its results back. The arithmetic sits in
 * functions that take plain structs, so it can be run without a database.
 */
#include "products/custo_formula.h"

#include "products/expressao.h"
#include "services/parsis.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

namespace {

// The ending agrees with the Portuguese gender of falta: a text starting with Altura, Largura or
// Profundidade gives "informada", anything else "informado". Another feminine measure has to be
// added to this test, or its message comes out masculine.
QString materialMsgFormula(const QString& material, const QString& falta)
{
    return QStringLiteral("O Material ") + material + QStringLiteral(" não possui ") + falta +
           QStringLiteral(" informad") + (falta.startsWith(QLatin1String("Altura")) || falta.startsWith(QLatin1String("Largura")) ||
                                                  falta.startsWith(QLatin1String("Profundidade"))
                                              ? QStringLiteral("a")
                                              : QStringLiteral("o")) +
           QStringLiteral(". Verifique...");
}

// The caller states the gender here. Soleira, for one, is feminine and would come out masculine
// under the prefix test of materialMsgFormula.
QString produtoMsgFormula(const QString& falta, bool feminino)
{
    return QStringLiteral("O Produto não possui ") + falta + (feminino ? QStringLiteral(" informada") : QStringLiteral(" informado")) +
           QStringLiteral(". Verifique...");
}

// The measures of the product's packaging as written into a composition formula.
int decimaisMedidaFormula(const ProdutoFormula& p)
{
    // In millimetres 1250.4 enters the formula as 1250; otherwise, with casasCubagem at 2, 1.256
    // enters as 1.26. Only QuantidadePorFormula asks for this: the slot prices write the same
    // measures with three decimals whatever the setting.
    return p.milimetros ? 0 : p.casasCubagem;
}

// Fills and reads one formula; an empty formula is 0.
std::optional<double> avaliarFormulaPreenchida(const QString& nome, const QString& formula, const FormulaPreenchida& p,
                                               QList<FalhaFormula>& falhas)
{
    // The stored formula is tested, not the filled text, and before anything else, so a blank one
    // is a valid result of 0 and never a failure.
    if (formula.trimmed().isEmpty())
        return 0.0;
    // Must come before the reader is called: the placeholders that lacked a value are still in
    // p.texto, and the user should be told which values are missing rather than get a syntax
    // complaint about them.
    if (!p.faltantes.isEmpty()) {
        falhas.append({nome, formula, p.faltantes, {}});
        return std::nullopt;
    }
    try {
        return ValorExpressao(p.texto);
    } catch (const ErroExpressao& e) {
        // Only ErroExpressao becomes a failure; another kind of exception would leave this
        // function. Each nullopt returned here is paired with exactly one entry in falhas, and
        // QuantidadePorFormula relies on that pairing.
        falhas.append({nome, formula, {}, e.mensagem()});
        return std::nullopt;
    }
}

// Prices the slots one by one and adds them up. With liquido set, two things change: the costs are
// taken net before they reach the formula, and the messages name the material as "code -
// description" instead of the description alone.
PrecoFormula precoSlotsFormula(const ProdutoFormula& produto, const SubconjuntoFormula& linha, bool liquido)
{
    PrecoFormula r;
    if (linha.quantidade <= 0) {
        r.preco = 0.0;
        return r;
    }
    double soma = 0;
    bool completo = true;
    for (const SlotSubconjunto& s : linha.partes) {
        const QString material = liquido ? QString::number(s.material) + QStringLiteral(" - ") + s.descricao : s.descricao;
        double custo = s.precoCusto;
        double medio = s.custoMedio;
        QStringList avisos;
        // A slot without a formula costs 0 whatever its material's rate, so it is left out of the
        // netting and raises no ICMS warning.
        if (liquido && !s.formula.trimmed().isEmpty()) {
            const QString semIcms = QStringLiteral("O Material ") + QString::number(s.material) + QStringLiteral(" - ") +
                                    s.descricao +
                                    QStringLiteral(" não possui Aliquota de ICMS da Planilha de Custo informado. Verifique...");
            // A cost the formula names but lacks stays missing; any other is taken net.
            if (!(s.formula.contains(QStringLiteral("<MPRECO_CUSTO>"), Qt::CaseInsensitive) && custo == 0)) {
                // A zero rate only warns. The netting still goes ahead and takes off the two fixed
                // rates. The same test is made for the average cost, and each one runs even when
                // the formula does not name that cost, so avisos can hold this text twice for one
                // slot.
                if (s.aliquotaIcmsPlanilha == 0)
                    avisos << semIcms;
                custo = CustoLiquidoPlanilha(custo, s.variacaoPlanilha, s.aliquotaIcmsPlanilha);
            }
            if (!(s.formula.contains(QStringLiteral("<MCUSTO_MEDIO>"), Qt::CaseInsensitive) && medio == 0)) {
                if (s.aliquotaIcmsPlanilha == 0)
                    avisos << semIcms;
                medio = CustoLiquidoPlanilha(medio, s.variacaoPlanilha, s.aliquotaIcmsPlanilha);
            }
        }
        // The order of this list is the order in which missing values are reported. Quantity is
        // the one entry not marked as required; the early return above has already dealt with 0
        // and below, so a plain zero does not get this far.
        QList<ValorMarcador> valores{
            {QStringLiteral("<MPRECO_CUSTO>"), custo, 3, true, materialMsgFormula(material, QStringLiteral("Preço de Custo"))},
            {QStringLiteral("<MCUSTO_MEDIO>"), medio, 3, true, materialMsgFormula(material, QStringLiteral("Custo Médio"))},
            {QStringLiteral("<ALTURA>"), produto.altura, 3, true, produtoMsgFormula(QStringLiteral("Altura"), true)},
            {QStringLiteral("<LARGURA>"), produto.largura, 3, true, produtoMsgFormula(QStringLiteral("Largura"), true)},
            {QStringLiteral("<COMPRIMENTO>"), produto.comprimento, 3, true, produtoMsgFormula(QStringLiteral("Profundidade"), true)},
            {QStringLiteral("<SOLEIRA>"), produto.soleira, 3, true, produtoMsgFormula(QStringLiteral("Soleira"), true)},
            {QStringLiteral("<QUANTIDADE>"), linha.quantidade, 3, false, {}},
            {QStringLiteral("<TAMANHO_CHAPA>"), produto.tamanhoChapa, 3, true,
             produtoMsgFormula(QStringLiteral("Tamanho da Chapa"), false)},
            {QStringLiteral("<TAMANHO_PLACA>"), produto.tamanhoPlaca, 3, true,
             produtoMsgFormula(QStringLiteral("Tamanho da Placa"), false)},
            {QStringLiteral("<MALTURA>"), linha.altura, 3, true, materialMsgFormula(material, QStringLiteral("Altura"))},
            {QStringLiteral("<MLARGURA>"), linha.largura, 3, true, materialMsgFormula(material, QStringLiteral("Largura"))},
            {QStringLiteral("<MCOMPRIMENTO>"), linha.comprimento, 3, true,
             materialMsgFormula(material, QStringLiteral("Profundidade"))},
            {QStringLiteral("<MPESO_BRUTO>"), s.pesoBruto, 3, true, materialMsgFormula(material, QStringLiteral("Peso Bruto"))},
            {QStringLiteral("<MPESO_LIQUIDO>"), s.pesoLiquido, 3, true,
             materialMsgFormula(material, QStringLiteral("Peso Liquido"))},
        };
        // Without this entry the placeholder is not filled and not reported as missing either; it
        // reaches the reader as it stands in the formula.
        if (s.usaTamanhoChapa)
            valores.append({QStringLiteral("<MTAMANHO_CHAPA>"), s.tamanhoChapa, 3, true,
                            QStringLiteral("O Material ") + material +
                                QStringLiteral(" não possui o Tamanho da Chapa informado. Verifique...")});
        const FormulaPreenchida p = SubstituirMarcadores(s.formula, valores);
        // Added before the formula is read, so the warnings are kept even when the slot then
        // fails.
        r.avisos << avisos;
        const std::optional<double> v = avaliarFormulaPreenchida(s.nome, s.formula, p, r.falhas);
        // The loop goes on after a failure, so the caller receives the failures of every slot at
        // once and not just the first.
        if (!v)
            completo = false;
        else
            soma += os::roundHalfAway(*v, 3);
    }
    // One failed slot leaves the price empty, since the sum would lack its share. The slots are
    // already rounded one by one, which matters: 1.0004 and 1.0004 add up to 2.000, where rounding
    // only the sum would give 2.001. The rounding here clears the binary residue of adding
    // doubles.
    if (completo)
        r.preco = os::roundHalfAway(soma, 3);
    return r;
}

} // namespace

// Works on the running text, one placeholder after another. The brackets are part of the names, so
// "<ALTURA>" does not match inside "<MALTURA>", and since only numbers are inserted, a replacement
// cannot create a new placeholder.
FormulaPreenchida SubstituirMarcadores(const QString& formula, const QList<ValorMarcador>& valores)
{
    FormulaPreenchida r{formula, {}};
    for (const ValorMarcador& v : valores) {
        if (!r.texto.contains(v.nome, Qt::CaseInsensitive))
            continue;
        // The test is made on the value before rounding, and only for placeholders the formula
        // holds, so a product without a plate size fails only where a formula asks for it.
        if (v.exigido && v.valor == 0) {
            r.faltantes << v.mensagem;
            continue;
        }
        r.texto.replace(v.nome, FormatarNumeroDecimais(os::roundHalfAway(v.valor, v.decimais), v.decimais),
                        Qt::CaseInsensitive);
    }
    return r;
}

// With a cost of 110, a variation of 10 and a rate of 18, base is 110 / 1.1 = 100, the deduction
// is 0.18 + 0.076 + 0.0165 = 0.2725 of it, and the result is 72.75. Both percentages are given as
// whole figures, not fractions, and the variation must not be -100, which would make the divisor
// zero. The result is not rounded here.
double CustoLiquidoPlanilha(double custo, double variacaoPercentual, double aliquotaIcms)
{
    const double base = custo / (1 + variacaoPercentual / 100);
    return base - (aliquotaIcms / 100 + 0.076 + 0.0165) * base;
}

// Costs go into the formulas as stored. The avisos list stays empty on this path, since the ICMS
// rate is looked at only by the net variant.
PrecoFormula PrecoSubconjuntoPorFormulas(const ProdutoFormula& produto, const SubconjuntoFormula& linha)
{
    return precoSlotsFormula(produto, linha, false);
}

PrecoFormula PrecoSubconjuntoLiquidoPorFormulas(const ProdutoFormula& produto, const SubconjuntoFormula& linha)
{
    return precoSlotsFormula(produto, linha, true);
}

// A product or packaging that is not found raises no error: the fields keep their 0, and that 0 is
// later reported as missing by a formula that names it.
ProdutoFormula LerProdutoFormula(db::Transaction& tr, int empresa, int produto)
{
    ProdutoFormula p;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT TAMANHO_CHAPA, TAMANHO_PLACA FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                   "AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), produto);
    q.open();
    if (!q.isEmpty()) {
        p.tamanhoChapa = q.field("TAMANHO_CHAPA").asDouble();
        p.tamanhoPlaca = q.field("TAMANHO_PLACA").asDouble();
    }
    // The packaging with the lowest SEQ supplies the four measures. Without the ORDER BY, which
    // one FIRST 1 picks would be undefined.
    db::Query e(tr, QStringLiteral("SELECT FIRST 1 ALTURA, LARGURA, COMPRIMENTO, SOLEIRA FROM PRODUTO_EMBALAGEM "
                                   "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO ORDER BY SEQ"));
    e.setInt(QStringLiteral("EMPRESA"), empresa);
    e.setInt(QStringLiteral("PRODUTO"), produto);
    e.open();
    if (!e.isEmpty()) {
        p.altura = e.field("ALTURA").asDouble();
        p.largura = e.field("LARGURA").asDouble();
        p.comprimento = e.field("COMPRIMENTO").asDouble();
        p.soleira = e.field("SOLEIRA").asDouble();
    }
    p.milimetros = ParametroAtivo(QStringLiteral("USA_CUBAGEM_MILIMETROS"));
    p.casasCubagem = ParsisEmpresaAtual().inteiro(parsis::Coluna::CASAS_DECIMAIS_CUBAGEM);
    return p;
}

std::optional<SubconjuntoFormula> LerSubconjuntoFormula(db::Transaction& tr, int empresa, int produto, int seq)
{
    tr.ensureActive();
    QString colunas;
    QString juncoes;
    // This table drives both the SQL and the reading further down, so the column aliases and the
    // field names stay in step. The prefixes must differ from each other, because they form the
    // table aliases and the column names; nome is what the failure messages show.
    const struct {
        const char* nome;
        const char* coluna;
        const char* prefixo;
    } partes[] = {{"Chapa", "CHAPA", "C"}, {"Tinta", "TINTA", "T"}, {"Outros", "BORRACHA", "B"}};
    for (const auto& s : partes) {
        const QString p = QString::fromLatin1(s.prefixo);
        const QString c = QString::fromLatin1(s.coluna);
        // %1 is the prefix and %2 the column. For the first entry this gives I.CHAPA AS
        // C_MATERIAL, FC.FORMULA AS C_FORMULA, MC.DESCRICAO AS C_DESCRICAO and so on.
        colunas += QStringLiteral(", I.%2 AS %1_MATERIAL, F%1.FORMULA AS %1_FORMULA, M%1.DESCRICAO AS %1_DESCRICAO, "
                                  "M%1.PRECO_CUSTO AS %1_PRECO_CUSTO, M%1.COMPRA_CUSTO_MEDIO AS %1_CUSTO_MEDIO, "
                                  "M%1.PESO_BRUTO AS %1_PESO_BRUTO, M%1.PESO_LIQUIDO AS %1_PESO_LIQUIDO, "
                                  "M%1.TAMANHO_CHAPA AS %1_TAMANHO_CHAPA, M%1.VARIACAO_PRECO_PLANILHA_CUSTO AS %1_VARIACAO, "
                                  "M%1.ALIQUOTA_ICMS_PLANILHA_CUSTO AS %1_ICMS")
                       .arg(p, c);
        // These have to be outer joins: with an inner join, one slot without a material or formula
        // would drop the whole row, and the function would report it as not stored.
        juncoes += QStringLiteral(" LEFT JOIN FORMULAS_CONSUMO_MATERIAL F%1 ON F%1.EMPRESA = I.EMPRESA "
                                  "AND F%1.NUMERO = I.FORMULA_CONSUMO_%2 "
                                  "LEFT JOIN PRODUTO M%1 ON M%1.EMPRESA = I.EMPRESA AND M%1.CADASTRO = I.%2")
                       .arg(p, c);
    }
    db::Query q(tr, QStringLiteral("SELECT I.SEQ, I.SUBCONJUNTO, P.DESCRICAO, I.QUANTIDADE, I.ALTURA, I.LARGURA, "
                                   "I.COMPRIMENTO") +
                        colunas + QStringLiteral(" FROM PRODUTO_SUBCONJUNTO_COMPOSICAO I LEFT JOIN PRODUTO P ON "
                                                 "P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.SUBCONJUNTO") +
                        juncoes +
                        QStringLiteral(" WHERE I.EMPRESA = :EMPRESA AND I.PRODUTO = :PRODUTO AND I.SEQ = :SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.setInt(QStringLiteral("SEQ"), seq);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    SubconjuntoFormula l;
    l.seq = seq;
    l.subconjunto = q.field(QStringLiteral("SUBCONJUNTO")).asInt();
    l.descricao = q.field(QStringLiteral("DESCRICAO")).asString().trimmed();
    l.quantidade = q.field("QUANTIDADE").asDouble();
    l.altura = q.field("ALTURA").asDouble();
    l.largura = q.field("LARGURA").asDouble();
    l.comprimento = q.field("COMPRIMENTO").asDouble();
    for (const auto& s : partes) {
        const QString p = QString::fromLatin1(s.prefixo) + QLatin1Char('_');
        // The lambda holds p by reference, so it is good only within this pass of the loop. The
        // temporary byte array behind constData() lives until the end of the full expression, long
        // enough for the field call.
        const auto v = [&q, &p](const char* c) { return q.field((p + QString::fromLatin1(c)).toLatin1().constData()).asDouble(); };
        SlotSubconjunto slot;
        slot.nome = QString::fromLatin1(s.nome);
        slot.material = q.field(p + QStringLiteral("MATERIAL")).asInt();
        slot.descricao = q.field(p + QStringLiteral("DESCRICAO")).asString().trimmed();
        slot.formula = q.field(p + QStringLiteral("FORMULA")).asString();
        slot.precoCusto = v("PRECO_CUSTO");
        slot.custoMedio = v("CUSTO_MEDIO");
        slot.pesoBruto = v("PESO_BRUTO");
        slot.pesoLiquido = v("PESO_LIQUIDO");
        slot.tamanhoChapa = v("TAMANHO_CHAPA");
        // Decided by the slot's name, so a change to "Tinta" in the table above has to be repeated
        // here.
        slot.usaTamanhoChapa = slot.nome != QLatin1String("Tinta");
        slot.variacaoPlanilha = v("VARIACAO");
        slot.aliquotaIcmsPlanilha = v("ICMS");
        l.partes << slot;
    }
    return l;
}

// The quantity passed in replaces the stored one, so a price can be had for a value not saved yet.
// When the row is not found, its slot list is empty: the slot loop does not run, nothing fails,
// and the price is 0 rather than empty.
PrecoFormula CalcularPrecoSubconjunto(db::Transaction& tr, int empresa, int produto, int seq, double quantidade)
{
    std::optional<SubconjuntoFormula> linha = LerSubconjuntoFormula(tr, empresa, produto, seq);
    if (!linha) {
        // A row not stored yet has no material slots.
        linha = SubconjuntoFormula{};
        linha->seq = seq;
    }
    linha->quantidade = quantidade;
    return PrecoSubconjuntoPorFormulas(LerProdutoFormula(tr, empresa, produto), *linha);
}

// Differs from CalcularPrecoSubconjunto only in the pricing call at the end, so a change to how
// the row is read or defaulted belongs in both. A price returned here may come with avisos.
PrecoFormula CalcularPrecoSubconjuntoLucroReal(db::Transaction& tr, int empresa, int produto, int seq,
                                               double quantidade)
{
    std::optional<SubconjuntoFormula> linha = LerSubconjuntoFormula(tr, empresa, produto, seq);
    if (!linha) {
        linha = SubconjuntoFormula{};
        linha->seq = seq;
    }
    linha->quantidade = quantidade;
    return PrecoSubconjuntoLiquidoPorFormulas(LerProdutoFormula(tr, empresa, produto), *linha);
}

// Sets exactly one of quantidade and falha. Unlike the slot prices, a zero quantity counts as
// missing here, and there are no placeholders for costs or the sill. The result is not rounded,
// and a blank formula gives 0.
QuantidadeFormula QuantidadePorFormula(const ProdutoFormula& produto, const LinhaComposicaoFormula& linha)
{
    const int m = decimaisMedidaFormula(produto);
    const QString material = linha.descricaoMaterial;
    const QList<ValorMarcador> valores{
        {QStringLiteral("<ALTURA>"), produto.altura, m, true, produtoMsgFormula(QStringLiteral("Altura"), true)},
        {QStringLiteral("<LARGURA>"), produto.largura, m, true, produtoMsgFormula(QStringLiteral("Largura"), true)},
        {QStringLiteral("<COMPRIMENTO>"), produto.comprimento, m, true, produtoMsgFormula(QStringLiteral("Profundidade"), true)},
        {QStringLiteral("<MALTURA>"), linha.materialAltura, m, true, materialMsgFormula(material, QStringLiteral("Altura"))},
        {QStringLiteral("<MLARGURA>"), linha.materialLargura, m, true, materialMsgFormula(material, QStringLiteral("Largura"))},
        {QStringLiteral("<MCOMPRIMENTO>"), linha.materialComprimento, m, true,
         materialMsgFormula(material, QStringLiteral("Profundidade"))},
        {QStringLiteral("<QUANTIDADE>"), linha.quantidadeInformada, 3, true, QStringLiteral("Quantidade não informada. Verifique...")},
        {QStringLiteral("<TAMANHO_CHAPA>"), produto.tamanhoChapa, 3, true, produtoMsgFormula(QStringLiteral("Tamanho da Chapa"), false)},
        {QStringLiteral("<TAMANHO_PLACA>"), produto.tamanhoPlaca, 3, true, produtoMsgFormula(QStringLiteral("Tamanho da Placa"), false)},
        {QStringLiteral("<MPESO_BRUTO>"), linha.materialPesoBruto, 3, true, materialMsgFormula(material, QStringLiteral("Peso Bruto"))},
        {QStringLiteral("<MPESO_LIQUIDO>"), linha.materialPesoLiquido, 3, true,
         materialMsgFormula(material, QStringLiteral("Peso Liquido"))},
    };
    QuantidadeFormula r;
    QList<FalhaFormula> falhas;
    // The material's description is passed as the name, so it becomes the parte of a failure.
    const std::optional<double> v =
        avaliarFormulaPreenchida(material, linha.formula, SubstituirMarcadores(linha.formula, valores), falhas);
    if (!falhas.isEmpty())
        r.falha = falhas.first();
    else
        r.quantidade = v;
    return r;
}

QList<FalhaFormula> CalcularQuantidadeFormulaComposicao(db::Transaction& tr, int empresa, int produto)
{
    QList<FalhaFormula> falhas;
    const ProdutoFormula p = LerProdutoFormula(tr, empresa, produto);
    // Rows whose FORMULA_CONSUMO is null or 0 are left out and keep their typed quantity. COALESCE
    // falls back on QUANTIDADE when no informed quantity is stored. The three subselects use the
    // same filter and order, so they take their measures from the same packaging.
    db::Query q(tr, QStringLiteral(
                        "SELECT C.SEQ, F.FORMULA, COALESCE(C.QUANTIDADE_INFORMADA, C.QUANTIDADE) AS INFORMADA, "
                        "C.MATERIA_PRIMA, C.VALOR_MATERIAL, M.DESCRICAO, M.PESO_BRUTO, M.PESO_LIQUIDO, "
                        "(SELECT FIRST 1 E.ALTURA FROM PRODUTO_EMBALAGEM E WHERE E.EMPRESA = C.EMPRESA AND E.PRODUTO = C.MATERIA_PRIMA ORDER BY E.SEQ) AS E_ALTURA, "
                        "(SELECT FIRST 1 E.LARGURA FROM PRODUTO_EMBALAGEM E WHERE E.EMPRESA = C.EMPRESA AND E.PRODUTO = C.MATERIA_PRIMA ORDER BY E.SEQ) AS E_LARGURA, "
                        "(SELECT FIRST 1 E.COMPRIMENTO FROM PRODUTO_EMBALAGEM E WHERE E.EMPRESA = C.EMPRESA AND E.PRODUTO = C.MATERIA_PRIMA ORDER BY E.SEQ) AS E_COMPRIMENTO "
                        "FROM PRODUTO_COMPOSICAO C "
                        "LEFT JOIN FORMULAS_CONSUMO_MATERIAL F ON F.EMPRESA = C.EMPRESA AND F.NUMERO = C.FORMULA_CONSUMO "
                        "LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
                        "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO = :PRODUTO AND C.FORMULA_CONSUMO > 0 ORDER BY C.SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.open();
    // One statement serves the whole loop, with its five parameters set again for each row.
    db::Query u(tr, QStringLiteral("UPDATE PRODUTO_COMPOSICAO SET QUANTIDADE = :QUANTIDADE, TOTAL_MATERIAL = :TOTAL "
                                   "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO AND SEQ = :SEQ"));
    for (q.first(); !q.eof(); q.next()) {
        LinhaComposicaoFormula l;
        l.seq = q.field(QStringLiteral("SEQ")).asInt();
        l.formula = q.field(QStringLiteral("FORMULA")).asString();
        l.quantidadeInformada = q.field("INFORMADA").asDouble();
        l.material = q.field(QStringLiteral("MATERIA_PRIMA")).asInt();
        l.descricaoMaterial = q.field(QStringLiteral("DESCRICAO")).asString().trimmed();
        l.materialAltura = q.field("E_ALTURA").asDouble();
        l.materialLargura = q.field("E_LARGURA").asDouble();
        l.materialComprimento = q.field("E_COMPRIMENTO").asDouble();
        l.materialPesoBruto = q.field("PESO_BRUTO").asDouble();
        l.materialPesoLiquido = q.field("PESO_LIQUIDO").asDouble();
        const QuantidadeFormula r = QuantidadePorFormula(p, l);
        if (!r.quantidade) {
            // Dereferencing is valid because an empty quantidade always comes with a falha. The
            // row number is then put in front of the material, which tells apart two rows that use
            // the same one.
            FalhaFormula f = *r.falha;
            f.parte = QStringLiteral("%1 - %2").arg(l.seq).arg(l.descricaoMaterial);
            falhas << f;
            continue;
        }
        u.setDouble(QStringLiteral("QUANTIDADE"), *r.quantidade);
        // The total is worked out from the unrounded quantity and only then rounded: 2.5 times
        // 1.337 is 3.3425, stored as 3.34.
        u.setDouble(QStringLiteral("TOTAL"), os::roundHalfAway(q.field("VALOR_MATERIAL").asDouble() * *r.quantidade, 2));
        u.setInt(QStringLiteral("EMPRESA"), empresa);
        u.setInt(QStringLiteral("PRODUTO"), produto);
        u.setInt(QStringLiteral("SEQ"), l.seq);
        u.execute();
    }
    return falhas;
}

// The first member of each pair heads its block and the failure's parte follows it, as in "row -
// Chapa". An empty list still yields the opening sentence, so callers should ask for the text only
// when there are failures.
QString MensagemFalhasFormula(const QList<QPair<QString, FalhaFormula>>& falhas)
{
    QStringList partes;
    for (const auto& [linha, f] : falhas) {
        QString t = linha;
        if (!f.parte.isEmpty())
            t += QStringLiteral(" - ") + f.parte;
        t += QStringLiteral("\r\nFórmula: ") + f.formula.trimmed();
        for (const QString& falta : f.faltantes)
            t += QStringLiteral("\r\n") + falta;
        if (!f.erro.isEmpty())
            t += QStringLiteral("\r\n") + f.erro;
        partes << t;
    }
    return QStringLiteral("Não foi possível calcular pela fórmula de consumo:\r\n\r\n") +
           partes.join(QStringLiteral("\r\n\r\n"));
}
