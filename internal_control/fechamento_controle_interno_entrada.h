#pragma once
// Closing an entry internal control document into payable titles, reopening
// it and deleting it whole. The checks of the close are read first
// (ConferirFechamentoEntrada) so that the screen can ask its questions and
// the supervisor password; the close itself (apportionment over the lines,
// the titles through the payables writer, the status "Lançada") is then one
// transaction, as are the reopen and the deletion (lines undone, titles with
// their payments and the cheque reversed by the payables writer, due dates
// and header). History rows are the caller's, after the commit.
#include "internal_control/regras_controle_interno_entrada.h"
#include "internal_control/itens_controle_interno_entrada.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace fechamento_entrada_ci {

class ErroFechamentoEntrada : public std::runtime_error {
public:
    explicit ErroFechamentoEntrada(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

inline const QString MensagemSenha = QStringLiteral("Por favor, Informe a Senha de Administrador do Sistema.");

// What the close found, in the order the screen deals with it.
struct ConferenciaFechamento {
    QString status;
    // The first item never confirmed with the item's "Gravar" (message).
    QString itemNaoConferido;
    bool geraDuplicata = false;
    int pedido = 0; // the document's purchase order (the last line that names one), 0 none
    std::vector<regras_entrada_ci::RecusaFechamento> totais;
    // Order freight different from the header's (asks the password).
    bool freteDiferente = false;
    // First instalment position whose days differ from the order's.
    std::optional<int> vencimentoDiferente;
    std::optional<regras_entrada_ci::RecusaFechamento> vencimentos;
    bool operator==(const ConferenciaFechamento&) const = default;
};
ConferenciaFechamento ConferirFechamentoEntrada(db::Transaction& tr, int numero);

// The close after the checks: the header's freight, expenses and discount
// apportioned over the lines (each line posted again), one "CE" title per
// instalment when the document is "Pendente", status "Lançada", BASE_IPI 0.
// Refused when the document is not "Pendente" or "Aberto" (another station
// closed it), or when it no longer checks as `conferido` says: the checks,
// made again on the document held, would not be the ones the user was shown
// and answered (another station changed it meanwhile; MensagemAlterado).
// Commits `tr`; rolls it back on failure.
struct OpcoesFechamento {
    bool informaDocumento = false; // INFORMA_DOCUMEN_ENTRADA_VENCTO "2"
    itens_entrada_ci::ParametrosControleEntrada postagens;
    std::optional<ConferenciaFechamento> conferido;
};
inline const QString MensagemAlterado = QStringLiteral("Nota Fiscal de Compra alterada por outro usuário. Verifique...");
int FecharControleEntrada(db::Transaction& tr, int numero, const OpcoesFechamento& opcoes);

// Reopen: the titles go when none has a payment (status "Pendente"), else
// they stay (status "Aberto"). Answers the new status; commits.
QString ReabrirControleEntrada(db::Transaction& tr, int numero);

// The deletion's refusals and question, before anything changes.
struct SituacaoExclusaoEntrada {
    QString recusa;        // empty: may go
    int pagamentos = 0;    // payments on the titles
    bool titulos = false;  // the document has titles
    QString pergunta;      // the confirmation to ask
};
SituacaoExclusaoEntrada SituacaoExclusaoControleEntrada(db::Transaction& tr, int numero);

// Deletes the document whole; commits. pagamentosLidos: the payments its
// question (and password) was decided on; the titles, locked, holding another
// count were paid or had a payment undone meanwhile: refused (MensagemAlterado). Answers the history rows
// (reference, remark, status) to write after the commit: "Exclusão dos
// Títulos" first when titles went, then the document's own.
struct RegistroLogEntrada {
    QString referencia, observacao, status;
};
QList<RegistroLogEntrada> ExcluirControleEntrada(db::Transaction& tr, int numero,
                                                 const itens_entrada_ci::ParametrosControleEntrada& par,
                                                 std::optional<int> pagamentosLidos = std::nullopt);

} // namespace fechamento_entrada_ci
