#pragma once
// Money moved on the company's accounts by the treasury itself: transfers
// between accounts, balance adjustments and unidentified deposits, with the
// figures that still move an account (the statement's panel) and the rules
// of the account register (bank options, required fields, boleto sequence).
//
// Each operation runs in the caller's transaction: it locks what it changes
// first, changes it with a guarded statement whose row count is checked,
// posts with LancarContaCorrente on the same transaction and commits
// nothing. The caller commits once and writes its history row afterwards.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace db {
class Database;
class Transaction;
} // namespace db

// An operation refused: nothing of it was kept. `campo` names the entry the
// screen puts the focus on (empty: none).
class ErroMovimentoConta : public std::runtime_error {
public:
    explicit ErroMovimentoConta(const QString& mensagem, const QString& campo = {});
    QString mensagem() const { return QString::fromUtf8(what()); }
    const QString& campo() const { return campo_; }

private:
    QString campo_;
};

// A stored row whose reversal cannot be computed from what it holds (a row
// made by an earlier version with a value not above 0): the refusal names
// what is missing, and nothing was changed.
class ErroEstornoIndeterminado : public ErroMovimentoConta {
public:
    using ErroMovimentoConta::ErroMovimentoConta;
};
// What a deletion does with the postings of the row it deletes: reverse them,
// or (for a row whose reversal cannot be computed, once the supervisor has
// allowed it) leave them as they are.
enum class EstornoExclusao { Lancamentos, SemEstorno };

// Another station changed or removed the document since it was read.
QString MensagemAlteradoPorOutroUsuario(const QString& documento);
ErroMovimentoConta AlteradoPorOutroUsuario(const QString& documento);

// A cheque used by a supplier advance goes only with the advance: the
// refusal naming the advance.
QString MensagemChequeDeAdiantamento(int adiantamento);

// ---- The seven figures of an account ----
struct PainelConta {
    double saldoAtual = 0;
    double totalDinheiro = 0;
    double chequesPre = 0;            // received cheques held for the account
    double chequesVinculados = 0;     // deposited cheques not yet released
    double chequesNaoCompensados = 0; // issued cheques not yet cleared
    double programacaoPagamentos = 0; // pending payment schedules
    double saldoDisponivel = 0;
};
// "Total em Dinheiro" is the balance on the statement, and the balance less
// the held cheques on the adjustment and withdrawal screens.
enum class DinheiroPainel { Saldo, SaldoMenosChequesPre };
// The figures of an account of the current company, read in one statement;
// an unknown account gives zeros.
PainelConta CalcularPainelConta(db::Transaction& tr, int conta, DinheiroPainel dinheiro);

// The figures an adjustment would leave (the preview): "Saldo Atual",
// "Total em Dinheiro" and "Saldo Disponível" after it.
struct PreviaAcerto {
    double saldoAtual = 0;
    double totalDinheiro = 0;
    double saldoDisponivel = 0;
};
PreviaAcerto PreverAcertoSaldo(const PainelConta& painel, double debito, double credito, bool contabil);

// ---- Maturity bands of held cheques ----
enum FaixaVencimento {
    FaixaVencidos = 0,
    Faixa01a15,
    Faixa16a30,
    Faixa31a60,
    Faixa61a90,
    Faixa91a120,
    Faixa121a150,
    Faixa151a180,
    FaixaMais180,
    QuantidadeFaixas
};
FaixaVencimento FaixaDoVencimento(const QDate& vencimento, const QDate& hoje);
// The dates of a band, both inclusive; an open end is an invalid date.
struct LimitesFaixa {
    QDate inicio;
    QDate fim;
};
LimitesFaixa LimitesDaFaixa(FaixaVencimento faixa, const QDate& hoje);

// ---- Transfers ----
struct Transferencia {
    int empresa = 0;
    int numero = 0;
    QDate data;
    int contaOrigem = 0;
    int contaDestino = 0;
    double valor = 0;
    QString observacao;
    QString descricaoOrigem; // read from the accounts, not stored
    QString descricaoDestino;
};
std::optional<Transferencia> LerTransferencia(db::Transaction& tr, int numero);
// Stores a new transfer under the next number of the whole table and posts
// its two movements; answers what was stored.
Transferencia GravarTransferencia(db::Transaction& tr, const Transferencia& transferencia);
// Deletes the transfer and posts its two reversals from the stored row;
// answers the deleted row. ErroEstornoIndeterminado for a stored value not
// above 0, unless `estorno` is SemEstorno.
Transferencia ExcluirTransferencia(db::Transaction& tr, int numero,
                                   EstornoExclusao estorno = EstornoExclusao::Lancamentos);
QString ReferenciaLogTransferencia(const Transferencia& t);

// ---- Balance adjustment ----
struct AcertoSaldo {
    int conta = 0;
    QDate data;       // standard mode only
    QString motivo;
    double debito = 0;
    double credito = 0;
};
// The checks made before the question, in the screen's order.
void ConferirAcertoSaldo(db::Transaction& tr, const AcertoSaldo& acerto);
// Checks again and posts the adjustment.
void LancarAcertoSaldo(db::Transaction& tr, const AcertoSaldo& acerto);

// ---- Unidentified deposits ----
inline const QString StatusDepositoPendente = QStringLiteral("Pendente");
inline const QString StatusDepositoBaixado = QStringLiteral("Baixado");

struct Deposito {
    int numero = 0;
    int conta = 0;
    QDate data;
    double valor = 0;
    double saldo = 0;
    QString status;
    QString descricaoConta;
};
std::optional<Deposito> LerDeposito(db::Transaction& tr, int numero);
// Stores a new deposit and posts its receipt. numeroDigitado 0: the next
// free number; a typed number taken meanwhile gives way to the next free one.
Deposito InserirDeposito(db::Transaction& tr, const Deposito& deposito, int numeroDigitado);
// Deletes an unused deposit and posts the reversal of its receipt; a
// stored value not above 0 as ExcluirTransferencia.
Deposito ExcluirDeposito(db::Transaction& tr, int numero, EstornoExclusao estorno = EstornoExclusao::Lancamentos);
// A receivable payment uses part of a deposit; the last cent closes it.
void ConsumirDeposito(db::Transaction& tr, int numero, double valor);
// A payment undone gives its value back; the deposit is open again.
void DevolverDeposito(db::Transaction& tr, int numero, double valor);
QString ReferenciaLogDeposito(int numero);

// ---- The account register ----
inline const QStringList TiposConta = {
    QStringLiteral("Adiantamento Cliente"), QStringLiteral("Adiantamento Fornecedor"),
    QStringLiteral("Aplicação Financeira"), QStringLiteral("Caixa"),
    QStringLiteral("Cofre"),                QStringLiteral("Conta Corrente")};

struct OpcoesBanco {
    QStringList periodosJuros; // "Dia", and "Mês" where the bank takes it
    QStringList layouts;       // empty: no layout choice
    bool negativar = false;    // "Negativar os Boletos" offered
};
OpcoesBanco OpcoesDoBanco(int banco);

struct CampoExigidoConta {
    QString coluna;
    QString rotulo;
};
// The fields an account of this type needs, in the order they are checked.
QList<CampoExigidoConta> CamposExigidosConta(const QString& tipoConta, bool pagamentoEletronico);

// The beneficiary's CNPJ or CPF as typed: masked when it has 11 or 14
// digits, with the message that refuses it (empty when accepted).
struct DocumentoBeneficiario {
    QString texto;
    QString erro;
    bool digitoErrado = false; // a CPF or CNPJ whose check digits fail
};
DocumentoBeneficiario ConferirCnpjCpfBoleto(const QString& digitado);

// The boleto numbers of an account of a company come from a sequence of
// their own.
QString NomeSequenciaBoleto(int empresa, int conta);
// Creates the sequence when it does not exist, starting after the highest
// number already issued on the account (or the account's former shared
// sequence, when higher). Runs outside any open transaction (it commits).
void CriarSequenciaBoleto(const db::Database& banco, int empresa, int conta);
// Called once a sequence this station created is there for every station
// (tests put another station's draw at that moment).
inline std::function<void()> AposCriarSequenciaBoleto;
// The next boleto number of the account, creating its sequence first.
qint64 ProximoNumeroBoleto(const db::Database& banco, int empresa, int conta);
