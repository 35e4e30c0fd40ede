#include "services/lancamento_estoque.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

ErroLancamentoEstoque::ErroLancamentoEstoque(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

namespace {

const QString GeradorMovimentacao = QStringLiteral("MOVIMENTACAO_ESTOQUE_001");

enum class Sentido { Saida, Entrada };

QString registroProduto(int produto)
{
    return QStringLiteral("Produto %1 da empresa %2").arg(produto).arg(EmpresaAtual);
}

// What every service checks before touching the database.
void conferirQuantidade(double q)
{
    if (!std::isfinite(q))
        throw ErroLancamentoEstoque(QStringLiteral("Quantidade do movimento de estoque inválida (não é um número "
                                                   "finito). O estoque não foi movimentado."));
    if (q < 0)
        throw ErroLancamentoEstoque(QStringLiteral("Quantidade do movimento de estoque negativa (%1): o lançamento "
                                                   "já dá o sentido do movimento. O estoque não foi movimentado.")
                                        .arg(os::formatNumber(q, 3)));
    if (q > MaiorQuantidadeEstoque)
        throw ErroLancamentoEstoque(QStringLiteral("Quantidade do movimento de estoque acima da maior aceita (%1). "
                                                   "O estoque não foi movimentado.")
                                        .arg(os::formatNumber(MaiorQuantidadeEstoque, 3)));
}

void conferirMovimento(std::initializer_list<double> quantidades, const QDateTime& data)
{
    for (double q : quantidades)
        conferirQuantidade(q);
    if (!data.isValid())
        throw ErroLancamentoEstoque(
            QStringLiteral("Data do movimento de estoque inválida. O estoque não foi movimentado."));
}

// A balance outside what the quantity fields hold is refused; the attempt is
// then undone, so nothing of the posting is stored.
double novoSaldo(int produto, double saldo)
{
    const double s = os::roundQuantity(saldo);
    if (!std::isfinite(s) || std::abs(s) > MaiorQuantidadeEstoque)
        throw ErroLancamentoEstoque(QStringLiteral("O saldo do %1 passaria da maior quantidade aceita (%2). "
                                                   "O estoque não foi movimentado.")
                                        .arg(registroProduto(produto), os::formatNumber(MaiorQuantidadeEstoque, 3)));
    return s;
}

QString prefixo(Sentido s, bool estorno)
{
    if (s == Sentido::Entrada)
        return estorno ? QStringLiteral("Estorno Entrada - ") : QStringLiteral("Entrada - ");
    return estorno ? QStringLiteral("Estorno Saida - ") : QStringLiteral("Saida - ");
}

// An entry, or the reversal of an exit, raises the balance.
double sinal(Sentido s, bool estorno) { return (s == Sentido::Entrada) != estorno ? 1.0 : -1.0; }

struct Item {
    double saldo = 0;
};

struct CodigoBarra {
    int seq = 0;
    double saldo = 0;
};

// The ledger row; the caller holds the row that stands for the item's ledger.
void gravarLinhaMovimentacao(db::Transaction& tr, int produto, const QString& historico, double entrada,
                             double saida, const QDateTime& data)
{
    const int empresa = EmpresaAtual;
    db::Query custo(tr, QStringLiteral("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    custo.setInt("EMPRESA", empresa);
    custo.setInt("CADASTRO", produto);
    custo.open();
    const double precoCusto = custo.isEmpty() ? 0.0 : custo.field("PRECO_CUSTO").asDouble();

    db::Query anterior(tr, QStringLiteral("SELECT FIRST 1 SALDO, SALDO_TOTAL FROM MOVIMENTACAO_ESTOQUE "
                                          "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO ORDER BY NUMERO DESC"));
    anterior.setInt("EMPRESA", empresa);
    anterior.setInt("PRODUTO", produto);
    anterior.open();
    const double saldoAnterior = anterior.isEmpty() ? 0.0 : anterior.field("SALDO").asDouble();
    const double totalAnterior = anterior.isEmpty() ? 0.0 : anterior.field("SALDO_TOTAL").asDouble();

    const bool saidaLinha = saida > 0;
    const double qEntrada = saidaLinha ? 0.0 : entrada;
    const double qSaida = saidaLinha ? saida : 0.0;
    const double entradaCusto = saidaLinha ? 0.0 : precoCusto;
    const double saidaCusto = saidaLinha ? precoCusto : 0.0;
    const double entradaTotal = qEntrada * entradaCusto;
    const double saidaTotal = qSaida * saidaCusto;
    const double saldo = novoSaldo(produto, qEntrada + saldoAnterior - qSaida);
    const double saldoTotal = saldo > 0 ? entradaTotal + totalAnterior - saidaTotal : 0.0;
    const double saldoCusto = saldo > 0 ? saldoTotal / saldo : 0.0;

    db::Query ins(tr, QStringLiteral(
                          "INSERT INTO MOVIMENTACAO_ESTOQUE (EMPRESA, NUMERO, PRODUTO, DATA, HISTORICO, ENTRADA, "
                          "ENTRADA_CUSTO, ENTRADA_TOTAL, SAIDA, SAIDA_CUSTO, SAIDA_TOTAL, SALDO, SALDO_CUSTO, "
                          "SALDO_TOTAL) VALUES (:EMPRESA, :NUMERO, :PRODUTO, :DATA, :HISTORICO, :ENTRADA, "
                          ":ENTRADA_CUSTO, :ENTRADA_TOTAL, :SAIDA, :SAIDA_CUSTO, :SAIDA_TOTAL, :SALDO, :SALDO_CUSTO, "
                          ":SALDO_TOTAL)"));
    ins.setInt("EMPRESA", empresa);
    ins.setInt("PRODUTO", produto);
    ins.setDateTime("DATA", data);
    ins.setString("HISTORICO",
                  AjustarAoTamanhoColuna(tr, QStringLiteral("MOVIMENTACAO_ESTOQUE"), QStringLiteral("HISTORICO"),
                                         historico));
    ins.setDouble("ENTRADA", qEntrada);
    ins.setDouble("ENTRADA_CUSTO", entradaCusto);
    ins.setDouble("ENTRADA_TOTAL", entradaTotal);
    ins.setDouble("SAIDA", qSaida);
    ins.setDouble("SAIDA_CUSTO", saidaCusto);
    ins.setDouble("SAIDA_TOTAL", saidaTotal);
    ins.setDouble("SALDO", saldo);
    ins.setDouble("SALDO_CUSTO", saldoCusto);
    ins.setDouble("SALDO_TOTAL", saldoTotal);
    // A number already stored (a generator set back) fails the insert; the
    // whole step is then repeated with a new number.
    ins.setInt64("NUMERO", ProximoValorGerador(tr, GeradorMovimentacao, 1));
    ins.execute();
}

// The postings of one call, on one transaction.
class Postagem {
public:
    explicit Postagem(db::Transaction& tr) : tr_(tr), empresa_(EmpresaAtual) {}

    // Locks the item when it exists and its stock is controlled; nothing otherwise.
    std::optional<Item> travarProduto(int produto)
    {
        db::Query q(tr_, QStringLiteral("SELECT CONTROLA_ESTOQUE FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt("EMPRESA", empresa_);
        q.setInt("CADASTRO", produto);
        q.open();
        if (q.isEmpty() || q.field("CONTROLA_ESTOQUE").asString() != QLatin1String("2"))
            return std::nullopt;
        const auto trava = travarLinhaProduto(produto, QStringLiteral("SALDO, CONTROLA_ESTOQUE"));
        if (trava->isEmpty() || trava->field("CONTROLA_ESTOQUE").asString() != QLatin1String("2"))
            return std::nullopt;
        return Item{trava->field("SALDO").asDouble()};
    }

    // The ledger of one item is written by one station at a time: its item
    // row is locked whatever its stock control, and a code without an item
    // row locks the row that stands for its ledger.
    void travarMovimentacao(int produto)
    {
        if (!travarLinhaProduto(produto, QStringLiteral("CADASTRO"))->isEmpty())
            return;
        db::Query q(tr_, QStringLiteral("UPDATE OR INSERT INTO TRAVA_MOVIMENTACAO_ESTOQUE (EMPRESA, PRODUTO) "
                                        "VALUES (:EMPRESA, :PRODUTO) MATCHING (EMPRESA, PRODUTO)"));
        q.setInt("EMPRESA", empresa_);
        q.setInt("PRODUTO", produto);
        q.execute();
    }

    // Both items of a line that changed item, always in code order, so two
    // stations moving lines between the same two items cannot block each other.
    std::pair<std::optional<Item>, std::optional<Item>> travarDois(int anterior, int produto)
    {
        if (anterior < produto) {
            auto a = travarProduto(anterior);
            return {a, travarProduto(produto)};
        }
        auto p = travarProduto(produto);
        return {travarProduto(anterior), p};
    }

    CodigoBarra travarCodigoBarra(int produto, const QString& codigo)
    {
        const auto q = repeticao::abrirComTrava(
            tr_,
            QStringLiteral("SELECT SEQ, SALDO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                           "AND PRODUTO = :PRODUTO AND CODIGO_BARRA = :CODIGO_BARRA"),
            [&](db::Query& p) {
                p.setInt("EMPRESA", empresa_);
                p.setInt("PRODUTO", produto);
                p.setString("CODIGO_BARRA", codigo);
            },
            QStringLiteral("Código de Barra \"%1\" do %2").arg(codigo, registroProduto(produto)));
        if (q->isEmpty())
            throw ErroLancamentoEstoque(
                QStringLiteral("O Código de Barra \"%1\" não está cadastrado no Produto %2. "
                               "O estoque não foi movimentado.")
                    .arg(codigo)
                    .arg(produto));
        return CodigoBarra{q->field("SEQ").asInt(), q->field("SALDO").asDouble()};
    }

    // Moves the item by q in the direction of the prefix and writes its ledger row.
    void moverProduto(int produto, Item& item, Sentido s, bool estorno, double q, const QString& historico,
                      const QDateTime& data)
    {
        const double delta = sinal(s, estorno) * q;
        item.saldo = novoSaldo(produto, item.saldo + delta);
        db::Query upd(tr_, QStringLiteral("UPDATE PRODUTO SET SALDO = :SALDO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        upd.setDouble("SALDO", item.saldo);
        upd.setInt("EMPRESA", empresa_);
        upd.setInt("CADASTRO", produto);
        upd.execute();
        gravarLinhaMovimentacao(tr_, produto, prefixo(s, estorno) + historico, delta > 0 ? q : 0.0,
                                delta < 0 ? q : 0.0, data);
    }

    void moverCodigoBarra(int produto, CodigoBarra& cb, double delta)
    {
        cb.saldo = novoSaldo(produto, cb.saldo + delta);
        db::Query upd(tr_, QStringLiteral("UPDATE PRODUTO_CODIGO_BARRA SET SALDO = :SALDO "
                                          "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO AND SEQ = :SEQ"));
        upd.setDouble("SALDO", cb.saldo);
        upd.setInt("EMPRESA", empresa_);
        upd.setInt("PRODUTO", produto);
        upd.setInt("SEQ", cb.seq);
        upd.execute();
    }

    // A saved line: the whole movement when it changed item, else the difference.
    void lancar(Sentido s, int produto, int anterior, const QString& historico, double q, double q0,
                const QDateTime& data)
    {
        if (anterior > 0 && anterior != produto) {
            auto [itemAnterior, item] = travarDois(anterior, produto);
            if (itemAnterior)
                moverProduto(anterior, *itemAnterior, s, true, q0, historico, data);
            if (item)
                moverProduto(produto, *item, s, false, q, historico, data);
            return;
        }
        auto item = travarProduto(produto);
        if (item)
            moverDiferenca(produto, *item, s, q, q0, historico, data);
    }

    void estornar(Sentido s, int produto, const QString& historico, double q, const QDateTime& data)
    {
        if (auto item = travarProduto(produto))
            moverProduto(produto, *item, s, true, q, historico, data);
    }

    void lancarCodigoBarra(Sentido s, int produto, int anterior, const QString& codigo,
                           const QString& codigoAnterior, const QString& historico, double q, double q0,
                           const QDateTime& data)
    {
        // A line that changed item gives the previous item back whole, with its
        // code when it had one (a line stored before the codes were kept has none).
        const bool anteriorComCodigo = !codigoAnterior.trimmed().isEmpty();
        const bool comCodigo = !codigo.trimmed().isEmpty();
        const bool mudouItem = anterior > 0 && anterior != produto;
        if ((codigo != codigoAnterior && (anteriorComCodigo || comCodigo)) || mudouItem) {
            std::optional<Item> itemAnterior;
            std::optional<Item> item;
            if (anterior == produto)
                item = travarProduto(produto);
            else
                std::tie(itemAnterior, item) = travarDois(anterior, produto);
            // The same item under both codes: one locked row serves both moves.
            std::optional<Item>& origem = anterior == produto ? item : itemAnterior;
            if (origem) {
                if (anteriorComCodigo) {
                    CodigoBarra cb = travarCodigoBarra(anterior, codigoAnterior);
                    moverCodigoBarra(anterior, cb, -sinal(s, false) * q0);
                }
                moverProduto(anterior, *origem, s, true, q0, historico, data);
            }
            if (item) {
                if (comCodigo) {
                    CodigoBarra cb = travarCodigoBarra(produto, codigo);
                    moverCodigoBarra(produto, cb, sinal(s, false) * q);
                }
                moverProduto(produto, *item, s, false, q, historico, data);
            }
            return;
        }
        const double d = os::roundQuantity(q - q0);
        if (d == 0)
            return;
        if (auto item = travarProduto(produto)) {
            CodigoBarra cb = travarCodigoBarra(produto, codigo);
            moverCodigoBarra(produto, cb, sinal(s, false) * d);
            moverDiferenca(produto, *item, s, q, q0, historico, data);
        }
    }

    void estornarCodigoBarra(Sentido s, int produto, const QString& codigo, const QString& historico, double q,
                             const QDateTime& data)
    {
        if (auto item = travarProduto(produto)) {
            CodigoBarra cb = travarCodigoBarra(produto, codigo);
            moverCodigoBarra(produto, cb, sinal(s, true) * q);
            moverProduto(produto, *item, s, true, q, historico, data);
        }
    }

private:
    void moverDiferenca(int produto, Item& item, Sentido s, double q, double q0, const QString& historico,
                        const QDateTime& data)
    {
        const double d = os::roundQuantity(q - q0);
        if (d > 0)
            moverProduto(produto, item, s, false, d, historico, data);
        else if (d < 0)
            moverProduto(produto, item, s, true, -d, historico, data);
    }

    std::unique_ptr<db::Query> travarLinhaProduto(int produto, const QString& colunas)
    {
        return repeticao::abrirComTrava(
            tr_, QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO").arg(colunas),
            [&](db::Query& p) {
                p.setInt("EMPRESA", empresa_);
                p.setInt("CADASTRO", produto);
            },
            registroProduto(produto));
    }

    db::Transaction& tr_;
    int empresa_;
};


// Runs one service on the caller's transaction, or on the product
// transaction of the data module (committed). A record still busy at the
// deadline is shown once and ends the caller's action.
void executar(db::Transaction* transacao, const QString& registro, const std::function<void(Postagem&)>& passo)
{
    try {
        if (transacao) {
            repeticao::repetirNaTransacao(*transacao, QStringLiteral("LANCAMENTO_ESTOQUE"), registro, [&] {
                Postagem p(*transacao);
                passo(p);
            });
        } else {
            db::Transaction& tr = *dm->trproduto;
            repeticao::repetirComCommit(tr, registro, [&] {
                Postagem p(tr);
                passo(p);
            });
        }
    } catch (const ErroRegistroEmUso& e) {
        MensagemAtencao(e.mensagem(), true);
    }
}

// The item the step waits for: the line's item, or both when it changed item.
QString registroLinha(int produto, int anterior)
{
    return anterior > 0 && anterior != produto
               ? registroProduto(std::min(produto, anterior)) + QStringLiteral(" ou ") +
                     registroProduto(std::max(produto, anterior))
               : registroProduto(produto);
}

void lancar(db::Transaction* tr, Sentido s, int produto, int anterior, const QString& historico, double q,
            double q0, const QDateTime& data)
{
    conferirMovimento({q, q0}, data);
    executar(tr, registroLinha(produto, anterior),
             [&](Postagem& p) { p.lancar(s, produto, anterior, historico, q, q0, data); });
}

void estornar(db::Transaction* tr, Sentido s, int produto, const QString& historico, double q,
              const QDateTime& data)
{
    conferirMovimento({q}, data);
    executar(tr, registroProduto(produto), [&](Postagem& p) { p.estornar(s, produto, historico, q, data); });
}

void lancarCodigoBarra(db::Transaction* tr, Sentido s, int produto, int anterior, const QString& codigo,
                       const QString& codigoAnterior, double q, double q0, const QString& historico,
                       const QDateTime& data)
{
    if (codigo.trimmed().isEmpty() && codigoAnterior.trimmed().isEmpty()) {
        lancar(tr, s, produto, anterior, historico, q, q0, data);
        return;
    }
    conferirMovimento({q, q0}, data);
    executar(tr, registroLinha(produto, anterior), [&](Postagem& p) {
        p.lancarCodigoBarra(s, produto, anterior, codigo, codigoAnterior, historico, q, q0, data);
    });
}

void estornarCodigoBarra(db::Transaction* tr, Sentido s, int produto, const QString& codigo,
                         const QString& historico, double q, const QDateTime& data)
{
    if (codigo.trimmed().isEmpty()) {
        estornar(tr, s, produto, historico, q, data);
        return;
    }
    conferirMovimento({q}, data);
    executar(tr, registroProduto(produto),
             [&](Postagem& p) { p.estornarCodigoBarra(s, produto, codigo, historico, q, data); });
}

void gravarMovimentacao(db::Transaction* tr, int produto, const QString& historico, double entrada, double saida,
                        const QDateTime& data)
{
    conferirMovimento({entrada, saida}, data);
    executar(tr, registroProduto(produto), [&](Postagem& p) {
        // Locked only to keep the item's rows in order; its balance is not touched.
        p.travarMovimentacao(produto);
        gravarLinhaMovimentacao(tr ? *tr : *dm->trproduto, produto, historico, entrada, saida, data);
    });
}

} // namespace

void LancarSaidaEstoque(int produto, int produtoAnterior, const QString& historico, double quantidade,
                        double quantidadeAnterior, const QDateTime& data)
{
    lancar(nullptr, Sentido::Saida, produto, produtoAnterior, historico, quantidade, quantidadeAnterior, data);
}

void LancarEntradaEstoque(int produto, int produtoAnterior, const QString& historico, double quantidade,
                          double quantidadeAnterior, const QDateTime& data)
{
    lancar(nullptr, Sentido::Entrada, produto, produtoAnterior, historico, quantidade, quantidadeAnterior, data);
}

void LancarSaidaEstoque(db::Transaction& transacao, int produto, int produtoAnterior, const QString& historico,
                        double quantidade, double quantidadeAnterior, const QDateTime& data)
{
    lancar(&transacao, Sentido::Saida, produto, produtoAnterior, historico, quantidade, quantidadeAnterior, data);
}

void LancarEntradaEstoque(db::Transaction& transacao, int produto, int produtoAnterior, const QString& historico,
                          double quantidade, double quantidadeAnterior, const QDateTime& data)
{
    lancar(&transacao, Sentido::Entrada, produto, produtoAnterior, historico, quantidade, quantidadeAnterior, data);
}

void EstornarSaidaEstoque(int produto, const QString& historico, double quantidade, const QDateTime& data)
{
    estornar(nullptr, Sentido::Saida, produto, historico, quantidade, data);
}

void EstornarEntradaEstoque(int produto, const QString& historico, double quantidade, const QDateTime& data)
{
    estornar(nullptr, Sentido::Entrada, produto, historico, quantidade, data);
}

void EstornarSaidaEstoque(db::Transaction& transacao, int produto, const QString& historico, double quantidade,
                          const QDateTime& data)
{
    estornar(&transacao, Sentido::Saida, produto, historico, quantidade, data);
}

void EstornarEntradaEstoque(db::Transaction& transacao, int produto, const QString& historico, double quantidade,
                            const QDateTime& data)
{
    estornar(&transacao, Sentido::Entrada, produto, historico, quantidade, data);
}

bool EstoquePorCodigoBarra() { return ParametroAtivo(parsis::Coluna::UTILIZA_MULTIPLO_CODIGO_BARRA); }

bool CodigoBarraLancado(const QString& registro)
{
    const QString r = registro.trimmed();
    return r.isEmpty() ? EstoquePorCodigoBarra() : r == QLatin1String("2");
}

QString CodigoBarraDaLinha(const QString& codigo, const QString& registro)
{
    return CodigoBarraLancado(registro) ? codigo : QString();
}

void LancarSaidaEstoqueCodigoBarra(int produto, int produtoAnterior, const QString& codigoBarra,
                                   const QString& codigoBarraAnterior, double quantidade, double quantidadeAnterior,
                                   const QString& historico, const QDateTime& data)
{
    lancarCodigoBarra(nullptr, Sentido::Saida, produto, produtoAnterior, codigoBarra, codigoBarraAnterior,
                      quantidade, quantidadeAnterior, historico, data);
}

void LancarEntradaEstoqueCodigoBarra(int produto, int produtoAnterior, const QString& codigoBarra,
                                     const QString& codigoBarraAnterior, double quantidade,
                                     double quantidadeAnterior, const QString& historico, const QDateTime& data)
{
    lancarCodigoBarra(nullptr, Sentido::Entrada, produto, produtoAnterior, codigoBarra, codigoBarraAnterior,
                      quantidade, quantidadeAnterior, historico, data);
}

void LancarSaidaEstoqueCodigoBarra(db::Transaction& transacao, int produto, int produtoAnterior,
                                   const QString& codigoBarra, const QString& codigoBarraAnterior, double quantidade,
                                   double quantidadeAnterior, const QString& historico, const QDateTime& data)
{
    lancarCodigoBarra(&transacao, Sentido::Saida, produto, produtoAnterior, codigoBarra, codigoBarraAnterior,
                      quantidade, quantidadeAnterior, historico, data);
}

void LancarEntradaEstoqueCodigoBarra(db::Transaction& transacao, int produto, int produtoAnterior,
                                     const QString& codigoBarra, const QString& codigoBarraAnterior,
                                     double quantidade, double quantidadeAnterior, const QString& historico,
                                     const QDateTime& data)
{
    lancarCodigoBarra(&transacao, Sentido::Entrada, produto, produtoAnterior, codigoBarra, codigoBarraAnterior,
                      quantidade, quantidadeAnterior, historico, data);
}

void EstornarSaidaEstoqueCodigoBarra(int produto, const QString& codigoBarra, const QString& historico,
                                     double quantidade, const QDateTime& data)
{
    estornarCodigoBarra(nullptr, Sentido::Saida, produto, codigoBarra, historico, quantidade, data);
}

void EstornarEntradaEstoqueCodigoBarra(int produto, const QString& codigoBarra, const QString& historico,
                                       double quantidade, const QDateTime& data)
{
    estornarCodigoBarra(nullptr, Sentido::Entrada, produto, codigoBarra, historico, quantidade, data);
}

void EstornarSaidaEstoqueCodigoBarra(db::Transaction& transacao, int produto, const QString& codigoBarra,
                                     const QString& historico, double quantidade, const QDateTime& data)
{
    estornarCodigoBarra(&transacao, Sentido::Saida, produto, codigoBarra, historico, quantidade, data);
}

void EstornarEntradaEstoqueCodigoBarra(db::Transaction& transacao, int produto, const QString& codigoBarra,
                                       const QString& historico, double quantidade, const QDateTime& data)
{
    estornarCodigoBarra(&transacao, Sentido::Entrada, produto, codigoBarra, historico, quantidade, data);
}

void GravarMovimentacaoEstoque(int produto, const QString& historico, double entrada, double saida,
                               const QDateTime& data)
{
    gravarMovimentacao(nullptr, produto, historico, entrada, saida, data);
}

void GravarMovimentacaoEstoque(db::Transaction& transacao, int produto, const QString& historico, double entrada,
                               double saida, const QDateTime& data)
{
    gravarMovimentacao(&transacao, produto, historico, entrada, saida, data);
}

qint64 ProximoValorGerador(db::Transaction& transacao, const QString& gerador, int passo)
{
    transacao.ensureActive();
    db::Query q(transacao, QStringLiteral("SELECT GEN_ID(%1, %2) AS GENERATOR FROM RDB$DATABASE")
                               .arg(db::Database::quoteIdentifier(gerador.trimmed().toUpper()))
                               .arg(passo));
    q.open();
    return q.field("GENERATOR").asInt64();
}

qint64 ProximoValorGerador(const QString& gerador, int passo)
{
    return ProximoValorGerador(*dm->trgeral, gerador, passo);
}
