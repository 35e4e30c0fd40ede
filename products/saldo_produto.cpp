#include "products/saldo_produto.h"

#include "services/globais.h"
#include "services/lancamento_estoque.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <cmath>

namespace {

QString registroItem(int produto)
{
    return QStringLiteral("Produto %1 da empresa %2").arg(produto).arg(EmpresaAtual);
}

// The step inside the caller's transaction; a record busy at the deadline is
// told and ends the action.
void naTransacao(db::Transaction& tr, int produto, const std::function<void()>& passo)
{
    try {
        repeticao::repetirNaTransacao(tr, QStringLiteral("SALDO_CADASTRO_PRODUTO"), registroItem(produto), passo);
    } catch (const ErroRegistroEmUso& e) {
        MensagemAtencao(e.mensagem(), true);
    }
}

void moverItem(db::Transaction& tr, int produto, double diferenca, const QString& historico)
{
    const double d = os::roundHalfAway(diferenca, 3);
    if (d == 0 || !std::isfinite(d))
        return;
    const auto item = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
        [produto](db::Query& q) {
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("CADASTRO", produto);
        },
        registroItem(produto));
    if (item->isEmpty())
        return;
    const double saldo = os::roundHalfAway(item->field(0).asDouble() + d, 3);
    db::Query grava(tr, QStringLiteral("UPDATE PRODUTO SET SALDO = :SALDO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    grava.setDouble("SALDO", saldo);
    grava.setInt("EMPRESA", EmpresaAtual);
    grava.setInt("CADASTRO", produto);
    grava.execute();
    if (d > 0)
        GravarMovimentacaoEstoque(tr, produto, QStringLiteral("Entrada - ") + historico, d, 0, AgoraEstacao());
    else
        GravarMovimentacaoEstoque(tr, produto, QStringLiteral("Saida - ") + historico, 0, -d, AgoraEstacao());
}

// The balance stored under a bar-code row, the row locked; 0 when not stored.
double saldoCodigoBarra(db::Transaction& tr, int produto, int seq)
{
    const auto linha = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT SALDO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO "
                       "AND SEQ = :SEQ"),
        [produto, seq](db::Query& q) {
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("PRODUTO", produto);
            q.setInt("SEQ", seq);
        },
        registroItem(produto));
    return linha->isEmpty() || linha->field(0).isNull() ? 0.0 : linha->field(0).asDouble();
}

} // namespace

void MoverSaldoCadastroProduto(db::Transaction& tr, int produto, double diferenca, const QString& historico)
{
    naTransacao(tr, produto, [&] { moverItem(tr, produto, diferenca, historico); });
}

void MoverSaldoCodigoBarraGravado(db::Transaction& tr, int produto, int seq, double novoSaldo,
                                  const QString& historico)
{
    naTransacao(tr, produto,
                [&] { moverItem(tr, produto, novoSaldo - saldoCodigoBarra(tr, produto, seq), historico); });
}

void MoverSaldoCodigoBarraExcluido(db::Transaction& tr, int produto, int seq, const QString& historico)
{
    naTransacao(tr, produto, [&] { moverItem(tr, produto, -saldoCodigoBarra(tr, produto, seq), historico); });
}

double SaldoArmazenadoProduto(db::Transaction& tr, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", produto);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0.0 : q.field(0).asDouble();
}
