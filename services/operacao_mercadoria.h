#pragma once
// The goods-operation control: the rows an invoice puts under control
// (CONTROLE_OPERACAO_MERCADORIA, one per item, with its open balance) and the
// write-offs later invoices record against them
// (IT_CONTROLE_OPERACAO_MERCADORIA). Every writer of the two tables goes
// through these functions. They work on the caller's transaction, commit
// nothing, and lock the control rows they change first, in key order, so two
// stations never start from the same balance nor take the same ITEM.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace operacao_mercadoria {
inline const QString CompraEntrada = QStringLiteral("Compra/Entrada");
inline const QString VendaSaida = QStringLiteral("Venda/Saida");
inline const QString VendaEntrada = QStringLiteral("Venda/Entrada");
// The kind of a sales invoice's rows: the company's own entry invoice
// (NOTA_ENTRADA "2") or a sale.
QString TipoNotaVenda(const QString& notaEntrada);
} // namespace operacao_mercadoria

// The invoice a set of control rows belongs to.
struct NotaControleOperacao {
    int empresa = 0;
    QString tipo;
    int numero = 0;
    QString serie;
    int clienteFornecedor = 0;
};

struct ItemControleOperacao {
    int seq = 0;
    int produto = 0;
    double quantidade = 0;
};

// Replaces the invoice's control rows by one per item. A row's SALDO is its
// quantity less the write-offs already recorded against it (they stay).
void RegistrarControleOperacao(db::Transaction& tr, const NotaControleOperacao& nota, const QString& natureza,
                               const QString& cnpjCpf, const QVector<ItemControleOperacao>& itens);
// Whether the invoice has any control row.
bool ControleOperacaoRegistrado(db::Transaction& tr, const NotaControleOperacao& nota);
// How many write-offs were recorded against the invoice's control rows.
int ContarBaixasControleOperacao(db::Transaction& tr, const NotaControleOperacao& nota);
// Removes the invoice's control rows and their write-offs (a registering
// invoice deleted or released). Answers the write-off rows removed.
int ExcluirControleOperacao(db::Transaction& tr, const NotaControleOperacao& nota);
// Gives back what a writing-off document (numero/serie) wrote off from the
// party's (cnpjCpf) control rows of the kinds named: each balance gets the
// sum of its write-offs by the document, and those write-off rows go.
// Answers the write-off rows removed.
int DevolverBaixasDocumento(db::Transaction& tr, int empresa, const QStringList& tipos, const QString& cnpjCpf,
                            int numeroNota, const QString& serieNota);

// A control row to write off no longer exists (deleted by another station).
class ErroOperacaoMercadoria : public std::runtime_error {
public:
    explicit ErroOperacaoMercadoria(const QString& mensagem);
    QString mensagem;
};

// One quantity written off one control row.
struct BaixaOperacao {
    NotaControleOperacao controle;
    int seq = 0;
    double quantidade = 0;
};
// Records a write-off row for each quantity above 0 (in the order given),
// ITEM = the control row's highest + 1, and lowers its balance; rows with no
// quantity are skipped. Answers the write-off rows recorded.
int GravarBaixasOperacao(db::Transaction& tr, const QVector<BaixaOperacao>& baixas, int numeroNota,
                         const QString& serieNota, const QDate& data);

// The write-off screen, opened by the invoices that write goods off. The
// stock subsystem sets the hook at start-up; callers do not link it.
struct PedidoBaixaOperacao {
    QString modo;    // "Compra" (a purchase invoice) or "Venda" (a sales invoice)
    QString cnpjCpf; // the party's CNPJ/CPF
    int numero = 0;  // the writing-off invoice
    QString serie;
    // The caller's transaction: the write-off works inside it under a
    // savepoint and commits nothing. Without one it commits its own.
    db::Transaction* transacao = nullptr;
};
// Answers the write-off rows recorded (0 when closed without "Gravar").
inline std::function<int(const PedidoBaixaOperacao&)> GanchoBaixaOperacaoMercadoria;
int AbrirBaixaOperacaoMercadoria(const PedidoBaixaOperacao& pedido);
