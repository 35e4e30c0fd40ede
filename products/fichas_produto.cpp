#include "products/fichas_produto.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace {

QVariant inteiroFicha(const db::Query& q, int coluna)
{
    return q.field(coluna).isNull() ? QVariant() : QVariant(q.field(coluna).asInt());
}

// The query with the company and the product bound, opened.
void abrirFicha(db::Query& q, int empresa, int produto)
{
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.open();
}

// The product's description; false when the company has no such product.
bool lerProdutoFicha(db::Transaction& tr, int empresa, int produto, DadosFichaProduto& d)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :PRODUTO"));
    abrirFicha(q, empresa, produto);
    if (q.isEmpty())
        return false;
    d.produto = produto;
    d.descricaoProduto = q.field(0).asString();
    return true;
}

QString codigoDescricaoFicha(const DadosFichaProduto& d)
{
    return QString::number(d.produto) + QStringLiteral(" - ") + d.descricaoProduto;
}

// Material lines of an item's composition: code, description, formula, unit,
// quantity and cost (the line's stored value or the material's current cost).
const char* const sqlLinhasComposicaoFicha =
    "SELECT C.MATERIA_PRIMA, %1, C.FORMULA_CONSUMO, M.UNIDADE, C.QUANTIDADE, %2, C.SEQ "
    "FROM PRODUTO_COMPOSICAO C "
    "LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
    "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO = :PRODUTO AND C.MATERIA_PRIMA IS NOT NULL "
    "ORDER BY 2, C.MATERIA_PRIMA, C.SEQ";

QString sqlComposicaoFicha(bool descricaoDoMaterial, bool custoAtual)
{
    return QString::fromLatin1(sqlLinhasComposicaoFicha)
        .arg(descricaoDoMaterial ? QStringLiteral("M.DESCRICAO") : QStringLiteral("C.DESCRICAO_MATERIAL"),
             custoAtual ? QStringLiteral("M.PRECO_CUSTO") : QStringLiteral("C.VALOR_MATERIAL"));
}

struct SubconjuntoLinhaFicha {
    int seq = 0;
    int codigo = 0;
    double quantidade = 0;
    QString descricao;
    QString unidade;
};

QList<SubconjuntoLinhaFicha> subconjuntosFicha(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT S.SEQ, S.SUBCONJUNTO, S.QUANTIDADE, P.DESCRICAO, P.UNIDADE "
                                   "FROM PRODUTO_SUBCONJUNTO_COMPOSICAO S "
                                   "LEFT JOIN PRODUTO P ON P.EMPRESA = S.EMPRESA AND P.CADASTRO = S.SUBCONJUNTO "
                                   "WHERE S.EMPRESA = :EMPRESA AND S.PRODUTO = :PRODUTO AND S.SUBCONJUNTO IS NOT NULL "
                                   "ORDER BY S.SEQ"));
    abrirFicha(q, empresa, produto);
    QList<SubconjuntoLinhaFicha> lista;
    for (; !q.eof(); q.next())
        lista << SubconjuntoLinhaFicha{q.field(0).asInt(), q.field(1).asInt(), q.field(2).asDouble(), q.field(3).asString(),
                                       q.field(4).asString()};
    return lista;
}

// The cost of one unit of an item by its composition.
double custoComposicaoFicha(db::Transaction& tr, int empresa, int item, bool custoAtual)
{
    db::Query q(tr, sqlComposicaoFicha(false, custoAtual));
    abrirFicha(q, empresa, item);
    double total = 0;
    for (; !q.eof(); q.next())
        total += q.field(4).asDouble() * q.field(5).asDouble();
    return total;
}

// The sub-assembly list of the composition maps and the general total: the
// product's own lines plus each sub-assembly's cost times its quantity.
void subconjuntosETotalFicha(db::Transaction& tr, int empresa, int produto, bool custoAtual, DadosFichaProduto& d)
{
    double total = custoComposicaoFicha(tr, empresa, produto, custoAtual);
    for (const SubconjuntoLinhaFicha& s : subconjuntosFicha(tr, empresa, produto)) {
        const double custo = custoComposicaoFicha(tr, empresa, s.codigo, custoAtual);
        d.subconjuntos << SubconjuntoFicha{s.seq, s.codigo, s.descricao, s.unidade, custo};
        total += custo * s.quantidade;
    }
    std::stable_sort(d.subconjuntos.begin(), d.subconjuntos.end(), [](const SubconjuntoFicha& a, const SubconjuntoFicha& b) {
        if (a.descricao != b.descricao)
            return a.descricao < b.descricao;
        if (a.unidade != b.unidade)
            return a.unidade < b.unidade;
        if (a.seq != b.seq)
            return a.seq < b.seq;
        return a.codigo < b.codigo;
    });
    d.totalGeral = total;
}

const QStringList camposComposicaoFicha{QStringLiteral("TIPO"),       QStringLiteral("MATERIA_PRIMA"),
                                        QStringLiteral("DESCRICAO"),  QStringLiteral("FORMULA_CONSUMO"),
                                        QStringLiteral("UNIDADE"),    QStringLiteral("QUANTIDADE"),
                                        QStringLiteral("VALOR"),      QStringLiteral("TOTAL")};

void linhasComposicaoFicha(db::Transaction& tr, int empresa, int produto, bool descricaoDoMaterial, bool custoAtual,
                           DadosFichaProduto& d)
{
    db::Query q(tr, sqlComposicaoFicha(descricaoDoMaterial, custoAtual));
    abrirFicha(q, empresa, produto);
    for (; !q.eof(); q.next()) {
        const double quantidade = q.field(4).asDouble();
        const double valor = q.field(5).asDouble();
        d.linhas.append({QStringLiteral("Material"), q.field(0).asInt(), q.field(1).asString(), inteiroFicha(q, 2),
                         q.field(3).asString(), quantidade, valor, quantidade * valor});
    }
}

} // namespace

bool BaseComposicaoTecnica(const QString& tipoBase)
{
    return tipoBase.trimmed() == QStringLiteral("Base da Composição Técnica");
}

DadosFichaProduto FichaComposicaoSubconjunto(db::Transaction& tr, int empresa, int produto)
{
    DadosFichaProduto d;
    d.campos = QStringList{QStringLiteral("SEQUENCIAL"),      QStringLiteral("PRODUTO"),
                           QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("TIPO"),
                           QStringLiteral("DESCRICAO_TIPO"),  QStringLiteral("MATERIAL"),
                           QStringLiteral("DESCRICAO_MATERIAL"), QStringLiteral("FORMULA_CONSUMO"),
                           QStringLiteral("UNIDADE"),         QStringLiteral("QUANTIDADE"),
                           QStringLiteral("VALOR"),           QStringLiteral("TOTAL")};
    if (!lerProdutoFicha(tr, empresa, produto, d))
        return d;
    const auto linha = [&d](int sequencial, const QString& tipo, const QString& descricaoTipo, const QVariant& material,
                            const QString& descricao, const QVariant& formula, const QString& unidade,
                            double quantidade, double valor) {
        d.linhas.append({sequencial, d.produto, d.descricaoProduto, tipo, descricaoTipo, material, descricao, formula,
                         unidade, quantidade, valor, quantidade * valor});
    };
    const auto passe = [&](int item, int sequencial, const QString& tipo, const QString& descricaoTipo, double fator) {
        db::Query q(tr, sqlComposicaoFicha(true, true));
        abrirFicha(q, empresa, item);
        for (; !q.eof(); q.next())
            linha(sequencial, tipo, descricaoTipo, q.field(0).asInt(), q.field(1).asString(), inteiroFicha(q, 2),
                  q.field(3).asString(), q.field(4).asDouble() * fator, q.field(5).asDouble());
    };
    passe(produto, 1, QStringLiteral("BASE COMPOSIÇÃO"), QString(), 1);
    int sequencial = 1;
    for (const SubconjuntoLinhaFicha& s : subconjuntosFicha(tr, empresa, produto))
        passe(s.codigo, ++sequencial, QStringLiteral("SUBCONJUNTO"),
              QString::number(s.codigo) + QStringLiteral(" - ") + s.descricao, s.quantidade);
    db::Query corte(tr, QStringLiteral("SELECT MATERIA_PRIMA, DESCRICAO, UNIDADE, PRECO_CUSTO, SUM(PESO_TOTAL) "
                                       "FROM PRO_PRODUTO_CORTE(:EMPRESA, :PRODUTO, 1) WHERE MATERIA_PRIMA IS NOT NULL "
                                       "GROUP BY MATERIA_PRIMA, DESCRICAO, UNIDADE, PRECO_CUSTO"));
    abrirFicha(corte, empresa, produto);
    for (; !corte.eof(); corte.next())
        linha(1, QStringLiteral("CORTE"), QString(), corte.field(0).asInt(), corte.field(1).asString(), QVariant(),
              corte.field(2).asString(), corte.field(4).asDouble(), corte.field(3).asDouble());
    const int tipo = d.campos.indexOf(QStringLiteral("TIPO"));
    const int seq = d.campos.indexOf(QStringLiteral("SEQUENCIAL"));
    const int descricao = d.campos.indexOf(QStringLiteral("DESCRICAO_MATERIAL"));
    std::stable_sort(d.linhas.begin(), d.linhas.end(), [=](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        if (a[tipo].toString() != b[tipo].toString())
            return a[tipo].toString() < b[tipo].toString();
        if (a[seq].toInt() != b[seq].toInt())
            return a[seq].toInt() < b[seq].toInt();
        return a[descricao].toString() < b[descricao].toString();
    });
    return d;
}

DadosFichaProduto FichaComposicao(db::Transaction& tr, int empresa, int produto)
{
    DadosFichaProduto d;
    d.campos = camposComposicaoFicha;
    if (!lerProdutoFicha(tr, empresa, produto, d))
        return d;
    subconjuntosETotalFicha(tr, empresa, produto, false, d);
    linhasComposicaoFicha(tr, empresa, produto, false, false, d);
    return d;
}

DadosFichaProduto FichaComposicaoServico(db::Transaction& tr, int empresa, int produto, bool baseTecnica)
{
    DadosFichaProduto d;
    d.campos = camposComposicaoFicha;
    if (!lerProdutoFicha(tr, empresa, produto, d))
        return d;
    subconjuntosETotalFicha(tr, empresa, produto, baseTecnica, d);
    linhasComposicaoFicha(tr, empresa, produto, true, true, d);
    db::Query servicos(tr, QStringLiteral("SELECT S.MATERIA_PRIMA, M.DESCRICAO, M.UNIDADE, S.QUANTIDADE, S.PRECO_CUSTO, "
                                          "S.SEQ FROM PRODUTO_SERVICO_TERCERIALIZADO S "
                                          "LEFT JOIN PRODUTO M ON M.EMPRESA = S.EMPRESA AND M.CADASTRO = S.MATERIA_PRIMA "
                                          "WHERE S.EMPRESA = :EMPRESA AND S.PRODUTO = :PRODUTO "
                                          "ORDER BY S.MATERIA_PRIMA, S.SEQ"));
    abrirFicha(servicos, empresa, produto);
    d.mapaServicos = !servicos.isEmpty();
    for (; !servicos.eof(); servicos.next()) {
        if (servicos.field(0).isNull())
            continue;
        const double quantidade = servicos.field(3).asDouble();
        const double valor = servicos.field(4).asDouble();
        d.linhas.append({QStringLiteral("Servico"), servicos.field(0).asInt(), servicos.field(1).asString(), 0,
                         servicos.field(2).asString(), quantidade, valor, quantidade * valor});
    }
    // "Material" before "Servico", then by code (each set read in code order).
    std::stable_sort(d.linhas.begin(), d.linhas.end(), [](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        if (a[0].toString() != b[0].toString())
            return a[0].toString() < b[0].toString();
        return a[1].toInt() < b[1].toInt();
    });
    return d;
}

DadosFichaProduto FichaDesenhos(db::Transaction& tr, int empresa, int produto)
{
    DadosFichaProduto d;
    d.campos = QStringList{QStringLiteral("DESENHO"), QStringLiteral("DESCRICAO"),    QStringLiteral("REVISAO"),
                           QStringLiteral("DATA_REVISAO"), QStringLiteral("SETOR"), QStringLiteral("DESCRICAO_SETOR")};
    if (!lerProdutoFicha(tr, empresa, produto, d))
        return d;
    db::Query q(tr, QStringLiteral("SELECT PD.DESENHO, D.DESCRICAO, D.REVISAO, D.DATA_REVISAO, D.SETOR, S.DESCRICAO "
                                   "FROM PRODUTO_DESENHO PD "
                                   "JOIN DESENHO D ON D.EMPRESA = PD.EMPRESA AND D.CADASTRO = PD.DESENHO "
                                   "LEFT JOIN SETOR S ON S.EMPRESA = D.EMPRESA AND S.CADASTRO = D.SETOR "
                                   "WHERE PD.EMPRESA = :EMPRESA AND PD.PRODUTO = :PRODUTO ORDER BY PD.DESENHO"));
    abrirFicha(q, empresa, produto);
    for (; !q.eof(); q.next())
        d.linhas.append({q.field(0).asString(), q.field(1).asString(), inteiroFicha(q, 2),
                         q.field(3).isNull() ? QVariant() : QVariant(q.field(3).asDate()), q.field(4).asString(),
                         q.field(5).asString()});
    return d;
}

DadosFichaProduto FichaProcessos(db::Transaction& tr, int empresa, int produto)
{
    DadosFichaProduto d;
    d.campos = QStringList{QStringLiteral("EMPRESA"),  QStringLiteral("SEQUENCIA"),
                           QStringLiteral("PRODUTO_CODIGO_DESCRICAO"), QStringLiteral("PROCESSO"),
                           QStringLiteral("DESCRICAO_PROCESSO"), QStringLiteral("QUANTIDADE"),
                           QStringLiteral("VALOR_UNITARIO"), QStringLiteral("TOTAL")};
    if (!lerProdutoFicha(tr, empresa, produto, d))
        return d;
    db::Query q(tr, QStringLiteral("SELECT PP.SEQ, PP.PROCESSO, PR.DESCRICAO, PP.QUANTIDADE, PP.VALOR_UNITARIO "
                                   "FROM PRODUTO_PROCESSOS PP "
                                   "LEFT JOIN PROCESSO_PRODUCAO PR ON PR.EMPRESA = PP.EMPRESA AND PR.CADASTRO = PP.PROCESSO "
                                   "WHERE PP.EMPRESA = :EMPRESA AND PP.PRODUTO = :PRODUTO ORDER BY PP.SEQ"));
    abrirFicha(q, empresa, produto);
    for (; !q.eof(); q.next()) {
        const double quantidade = q.field(3).asDouble();
        const double valor = q.field(4).asDouble();
        d.linhas.append({empresa, q.field(0).asInt(), codigoDescricaoFicha(d), inteiroFicha(q, 1), q.field(2).asString(),
                         quantidade, valor, quantidade * valor});
    }
    return d;
}

DadosFichaProduto FichaCortes(db::Transaction& tr, int empresa, int produto)
{
    DadosFichaProduto d;
    d.campos = QStringList{QStringLiteral("EMPRESA"),          QStringLiteral("PRODUTO_CODIGO_DESCRICAO"),
                           QStringLiteral("PROCESSO_CORTE"),   QStringLiteral("PROCESSO_CORTE_DESCRICAO"),
                           QStringLiteral("MATERIA_PRIMA"),    QStringLiteral("MATERIA_PRIMA_DESCRICAO"),
                           QStringLiteral("MATERIA_PRIMA_UNIDADE"), QStringLiteral("QUANTIDADE"),
                           QStringLiteral("QUANTIDADE_CORTE"), QStringLiteral("COMPRIMENTO"),
                           QStringLiteral("COMPRIMENTO_2"),    QStringLiteral("PESO"),
                           QStringLiteral("PESO_TOTAL"),       QStringLiteral("TOTAL")};
    if (!lerProdutoFicha(tr, empresa, produto, d))
        return d;
    db::Query q(tr, QStringLiteral("SELECT PROCESSO_CORTE, DESCRICAO_PROCESSO_CORTE, MATERIA_PRIMA, DESCRICAO, UNIDADE, "
                                   "QUANTIDADE_PRODUTO, QUANTIDADE_CORTE, COMPRIMENTO, COMPRIMENTO_2, "
                                   "PESO_TOTAL_MATERIA_PRIMA, PESO_TOTAL, QUANTIDADE_TOTAL "
                                   "FROM PRO_PRODUTO_CORTE(:EMPRESA, :PRODUTO, 1) WHERE MATERIA_PRIMA IS NOT NULL"));
    abrirFicha(q, empresa, produto);
    for (; !q.eof(); q.next())
        d.linhas.append({empresa, codigoDescricaoFicha(d), inteiroFicha(q, 0), q.field(1).asString(), q.field(2).asInt(),
                         q.field(3).asString(), q.field(4).asString(), q.field(5).asDouble(), q.field(6).asDouble(),
                         q.field(7).isNull() ? QVariant() : QVariant(q.field(7).asDouble()),
                         q.field(8).isNull() ? QVariant() : QVariant(q.field(8).asDouble()), q.field(9).asDouble(),
                         q.field(10).asDouble(), q.field(11).asDouble()});
    return d;
}
