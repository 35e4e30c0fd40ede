#include "services/lancamento_conta.h"

#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <cmath>
#include <optional>

ErroLancamentoConta::ErroLancamentoConta(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

void ReiniciarGlobaisContaCorrente()
{
    HistoricoContaCorrente.clear();
    ReferenciaContaCorrente.clear();
}

namespace {

enum class Tipo { Receita, Despesa, EstornoReceita, EstornoDespesa };

std::optional<Tipo> lerTipo(const QString& tipo)
{
    if (tipo == QLatin1String("receita"))
        return Tipo::Receita;
    if (tipo == QLatin1String("despesa"))
        return Tipo::Despesa;
    if (tipo == QLatin1String("estorno receita"))
        return Tipo::EstornoReceita;
    if (tipo == QLatin1String("estorno despesa"))
        return Tipo::EstornoDespesa;
    return std::nullopt;
}

// Money in: receipts and reversed expenses raise the balance.
bool entraDinheiro(Tipo t) { return t == Tipo::Receita || t == Tipo::EstornoDespesa; }

std::optional<QDate> lerDataLancamento(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw ErroLancamentoConta(QStringLiteral("Data do lançamento inválida: \"%1\".").arg(t));
    return d;
}

QDateTime inicioDoDia(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

struct Lancamento {
    int empresa = 0;
    int conta = 0;
    QString historico;
    QString referencia;
    Tipo tipo = Tipo::Receita;
    std::optional<QDate> data;
    double valor = 0;
    int formaPagamento = 0;
};

bool formaCobrancaBancaria(db::Transaction& tr, int empresa, int forma)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, COBRANCA_BANCARIA FROM FORMA_PAGAMENTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CADASTRO", forma);
    q.open();
    return !q.isEmpty() && q.field("COBRANCA_BANCARIA").asString() == QLatin1String("2");
}

// The new line takes the highest number of its account, so in (DATA, NUMERO)
// order the lines before it are those dated on or before its date, and the
// lines after it those dated later.

// The balance after the last line up to the date (before the new line is inserted).
double saldoAnterior(db::Transaction& tr, const Lancamento& l, const QDateTime& data)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 SALDO FROM IT_CONTA "
                                   "WHERE EMPRESA = :EMPRESA AND CONTA = :CONTA "
                                   "AND DATA <= :DATA "
                                   "ORDER BY EMPRESA DESC, CONTA DESC, DATA DESC, NUMERO DESC"));
    q.setInt("EMPRESA", l.empresa);
    q.setInt("CONTA", l.conta);
    q.setDateTime("DATA", data);
    q.open();
    return q.isEmpty() ? 0.0 : q.field("SALDO").asDouble();
}

// Rewrites the balance of every line dated later, starting from the new
// line's balance, and returns the balance after the last line.
double atualizarPosteriores(db::Transaction& tr, const Lancamento& l, const QDateTime& data, double saldo)
{
    db::Query q(tr, QStringLiteral("SELECT NUMERO, CREDITO, DEBITO, SALDO FROM IT_CONTA "
                                   "WHERE EMPRESA = :EMPRESA AND CONTA = :CONTA "
                                   "AND DATA > :DATA "
                                   "ORDER BY DATA, NUMERO"));
    q.setInt("EMPRESA", l.empresa);
    q.setInt("CONTA", l.conta);
    q.setDateTime("DATA", data);
    q.open();
    db::Query upd(tr, QStringLiteral("UPDATE IT_CONTA SET SALDO = :SALDO "
                                     "WHERE EMPRESA = :EMPRESA AND CONTA = :CONTA AND NUMERO = :NUMERO"));
    double b = saldo;
    for (q.first(); !q.eof(); q.next()) {
        b = os::roundMoney(q.field("CREDITO").asDouble() + b - q.field("DEBITO").asDouble());
        if (q.field("SALDO").isNull() || q.field("SALDO").asDouble() != b) {
            upd.setDouble("SALDO", b);
            upd.setInt("EMPRESA", l.empresa);
            upd.setInt("CONTA", l.conta);
            upd.setInt("NUMERO", q.field("NUMERO").asInt());
            upd.execute();
        }
    }
    return b;
}

QString registroConta(const Lancamento& l)
{
    return QStringLiteral("Conta Corrente %1 da empresa %2").arg(l.conta).arg(l.empresa);
}

// A balance outside what the money fields hold is refused; the attempt is
// then undone, so nothing of the posting is stored.
void conferirSaldo(const Lancamento& l, double saldo)
{
    if (std::abs(saldo) > MaiorValorContaCorrente)
        throw ErroLancamentoConta(
            QStringLiteral("O saldo da %1 passaria do maior valor aceito (%2). O lançamento não foi gravado.")
                .arg(registroConta(l), os::formatNumber(MaiorValorContaCorrente, 2)));
}

// One attempt; runs with the account row locked from its first statement.
void lancarComTrava(db::Transaction& tr, const Lancamento& l)
{
    const auto conta = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT SALDO, PRAZO_CREDITA_VALOR_BOLETO FROM CONTA "
                       "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
        [&](db::Query& q) {
            q.setInt("EMPRESA", l.empresa);
            q.setInt("CADASTRO", l.conta);
        },
        registroConta(l));
    if (conta->isEmpty())
        throw ErroLancamentoConta(
            QStringLiteral("A Conta Corrente %1 não está cadastrada na empresa %2. O lançamento não foi gravado.")
                .arg(l.conta)
                .arg(l.empresa));

    // Receipts collected by the bank reach the account some days later.
    std::optional<QDate> data = l.data;
    const int prazo = conta->field("PRAZO_CREDITA_VALOR_BOLETO").asInt();
    if ((l.tipo == Tipo::Receita || l.tipo == Tipo::EstornoReceita) && l.formaPagamento > 0 && prazo > 0
        && formaCobrancaBancaria(tr, l.empresa, l.formaPagamento))
        data = data.value_or(HojeEstacao()).addDays(prazo);
    const QDateTime dataLinha = inicioDoDia(data.value_or(HojeEstacao()));

    const bool contabil = ParametroAtivo(parsis::Coluna::UTILIZA_FINANCEIRO_CONTABIL);
    const double valor = os::roundMoney(l.valor);
    const bool entra = entraDinheiro(l.tipo);
    // Running-balance mode reads like a bank statement (money in is a
    // credit); accounting mode like the asset account (money in is a debit).
    const double credito = (entra != contabil) ? valor : 0.0;
    const double debito = (entra != contabil) ? 0.0 : valor;
    const double sinal = entra ? 1.0 : -1.0;

    const int numero = ProximoNumeroContaCorrente(tr, l.conta);
    const double base = contabil ? conta->field("SALDO").asDouble() : saldoAnterior(tr, l, dataLinha);
    const double saldo = os::roundMoney(base + sinal * valor);
    conferirSaldo(l, saldo);

    db::Query ins(tr, QStringLiteral("INSERT INTO IT_CONTA (EMPRESA, CONTA, NUMERO, DATA, HISTORICO, REFERENCIA, "
                                     "CREDITO, DEBITO, SALDO) VALUES (:EMPRESA, :CONTA, :NUMERO, :DATA, "
                                     ":HISTORICO, :REFERENCIA, :CREDITO, :DEBITO, :SALDO)"));
    ins.setInt("EMPRESA", l.empresa);
    ins.setInt("CONTA", l.conta);
    ins.setInt("NUMERO", numero);
    ins.setDateTime("DATA", dataLinha);
    ins.setString("HISTORICO", AjustarAoTamanhoColuna(tr, QStringLiteral("IT_CONTA"), QStringLiteral("HISTORICO"),
                                                      l.historico));
    ins.setString("REFERENCIA", AjustarAoTamanhoColuna(tr, QStringLiteral("IT_CONTA"), QStringLiteral("REFERENCIA"),
                                                       l.referencia));
    ins.setDouble("CREDITO", credito);
    ins.setDouble("DEBITO", debito);
    ins.setDouble("SALDO", saldo);
    ins.execute();

    // Accounting mode leaves later lines alone; the account takes the new line's balance.
    const double saldoConta = contabil ? saldo : atualizarPosteriores(tr, l, dataLinha, saldo);
    conferirSaldo(l, saldoConta);
    db::Query upd(tr, QStringLiteral("UPDATE CONTA SET SALDO = :SALDO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    upd.setDouble("SALDO", saldoConta);
    upd.setInt("EMPRESA", l.empresa);
    upd.setInt("CADASTRO", l.conta);
    upd.execute();
}

// What every overload checks before touching the database.
std::optional<Lancamento> prepararLancamento(int conta, const QString& historico, const QString& referencia,
                                             const QString& tipo, const QString& data, double valor,
                                             int formaPagamento)
{
    const auto t = lerTipo(tipo);
    if (!t)
        throw ErroLancamentoConta(QStringLiteral("Tipo de lançamento da conta corrente inválido: \"%1\".").arg(tipo));
    if (!std::isfinite(valor))
        throw ErroLancamentoConta(
            QStringLiteral("Valor do lançamento da conta corrente inválido (não é um número finito). "
                           "O lançamento não foi gravado."));
    if (valor < 0)
        throw ErroLancamentoConta(QStringLiteral("Valor do lançamento da conta corrente negativo (%1): o tipo \"%2\" já "
                                                 "dá o sentido do lançamento. O lançamento não foi gravado.")
                                      .arg(os::formatNumber(valor, 2), tipo));
    if (valor > MaiorValorContaCorrente)
        throw ErroLancamentoConta(QStringLiteral("Valor do lançamento da conta corrente acima do maior valor aceito "
                                                 "(%1). O lançamento não foi gravado.")
                                      .arg(os::formatNumber(MaiorValorContaCorrente, 2)));
    Lancamento l;
    l.empresa = EmpresaAtual;
    l.conta = conta;
    l.historico = historico;
    l.referencia = referencia;
    l.tipo = *t;
    l.data = lerDataLancamento(data);
    l.valor = valor;
    l.formaPagamento = formaPagamento;
    if (ParametroAtivo(parsis::Coluna::NAO_CONTROLA_CONTA_CORRENTE))
        return std::nullopt;
    return l;
}

} // namespace

int ProximoNumeroContaCorrente(db::Transaction& transacao, int conta)
{
    transacao.ensureActive();
    db::Query sp(transacao, QStringLiteral("EXECUTE PROCEDURE BUSCA_ULTIMO_REGISTRO_CONTA(:E_CONTA, :E_EMPRESA)"));
    sp.setInt("E_CONTA", conta);
    sp.setInt("E_EMPRESA", EmpresaAtual);
    sp.execute();
    return (sp.isEmpty() || sp.field("S_NUMERO").isNull() ? 0 : sp.field("S_NUMERO").asInt()) + 1;
}

int ProximoNumeroContaCorrente(int conta) { return ProximoNumeroContaCorrente(*dm->trconta, conta); }

ResultadoLancamentoConta LancarContaCorrente(db::Transaction& transacao, int conta, const QString& historico,
                                             const QString& referencia, const QString& tipo, const QString&,
                                             const QString& data, double valor, int formaPagamento)
{
    const auto l = prepararLancamento(conta, historico, referencia, tipo, data, valor, formaPagamento);
    if (!l)
        return ResultadoLancamentoConta::SemControleContaCorrente;
    repeticao::repetirNaTransacao(transacao, QStringLiteral("LANCAMENTO_CONTA"), registroConta(*l),
                                  [&] { lancarComTrava(transacao, *l); });
    return ResultadoLancamentoConta::Lancado;
}

ResultadoLancamentoConta LancarContaCorrente(Tdm& modulo, int conta, const QString& historico,
                                             const QString& referencia, const QString& tipo, const QString&,
                                             const QString& data, double valor, int formaPagamento)
{
    const auto l = prepararLancamento(conta, historico, referencia, tipo, data, valor, formaPagamento);
    if (!l)
        return ResultadoLancamentoConta::SemControleContaCorrente;
    db::Transaction& tr = *modulo.trconta;
    repeticao::repetirComCommit(tr, registroConta(*l), [&] { lancarComTrava(tr, *l); });
    return ResultadoLancamentoConta::Lancado;
}

ResultadoLancamentoConta LancarContaCorrente(int conta, const QString& historico, const QString& referencia,
                                             const QString& tipo, const QString& naoLido, const QString& data,
                                             double valor, int formaPagamento)
{
    return LancarContaCorrente(*dm, conta, historico, referencia, tipo, naoLido, data, valor, formaPagamento);
}
