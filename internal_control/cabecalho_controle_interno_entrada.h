#pragma once
// The header and the due dates of an entry internal control document:
// numbering (the highest number of the company plus one, taken again at the
// insert of a provisional number and once more after a duplicate), the check
// that a supplier's document is not entered twice, the header's checks in
// their order, the save with its instalments dated again from the header,
// and the instalments' own save and delete. While the document has titles
// ("Lançada", "Aberto") its supplier, number, series and instalments stay.
#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>

#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace cabecalho_entrada_ci {

class ErroCabecalhoEntrada : public std::runtime_error {
public:
    explicit ErroCabecalhoEntrada(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

int ProximoNumeroEntrada(db::Transaction& tr);

// The company's document with this supplier, number and series other than
// `numeroAtual`; 0 when none.
int VerificarDocumentoLancado(db::Transaction& tr, int fornecedor, int nota, const QString& serie, int numeroAtual);
// The same look made where the header is stored, after the supplier's row is
// locked in `tr`: two stations entering one document meet at that lock, and
// the later one finds the earlier's.
int DocumentoLancadoTravado(db::Transaction& tr, int fornecedor, int nota, const QString& serie, int numeroAtual);
// "A Referida Nota Fiscal já se encontra Lançada no Sistema. ..." of it.
QString MensagemDocumentoLancado(int nota, const QString& serie, const QString& nomeFornecedor);

// ---- the header's checks ----------------------------------------------------

enum class CampoCabecalho { Numero, Nota, Serie, Emissao, Recebimento, CnpjCpf, TotalProduto, Total, PlanoContas,
                            CentroCusto, InstrucaoCobranca };
struct DadosCabecalhoEntrada {
    QString status;
    QString nota, serie;
    QString emissao, recebimento; // as typed, "dd/mm/yyyy"
    int fornecedor = 0;
    double totalProduto = 0, total = 0;
    QString planoContas;
    bool planoContasExiste = false;
    QString descricaoPlanoContas, tipoPlanoContas;
    int centroCusto = 0;
    int instrucaoCobranca = 0;
    bool usaCentroCusto = false; // USA_CENTRO_CUSTO_FINANCEIRO "2"
    bool geraSpedFiscal = false;
    // The supplier's registration when the company keeps the fiscal books
    // (an empty message: nothing to say).
    QString recusaFornecedorSped;
};
struct RecusaCabecalho {
    QString mensagem;
    CampoCabecalho campo;
};
// The first check that fails, in the save's order; nothing when all pass.
std::optional<RecusaCabecalho> ConferirCabecalhoEntrada(const DadosCabecalhoEntrada& d);

// The supplier's state registration and address for the fiscal books: the
// message of the first missing or invalid one (empty: all there).
QString ConferirFornecedorSped(const QString& nome, const QString& cnpjCpf, const QString& ieRg, const QString& estado,
                               const QString& endereco, const QString& numero, const QString& bairro);

// ---- saving -------------------------------------------------------------------

enum class ModoNumero { Existente = 0, Provisorio = 1, Escolhido = 2 };

// Saves the header columns given (CONTROLE_INTERNO_ENTRADA's own; NUMERO
// the number shown). A provisional number becomes the highest + 1 at the
// insert; a duplicate insert is tried once more with a fresh number. The
// user and PERCENTUAL_REDUCAO_ICMS 0 are stamped; the instalments are dated
// again from the header (usaRecebimento: USA_RECEBIMENTO_TITULO_PAGAR "2").
// Answers the number stored; commits.
int GravarCabecalhoEntrada(db::Transaction& tr, const QVariantMap& cabecalho, ModoNumero modo, bool usaRecebimento);
// The instalments' issue and due dates again from the header, inside the
// caller's transaction (the screen's header save runs it in its own step).
void DatarParcelasEntrada(db::Transaction& tr, int numero, bool usaRecebimento);

// ---- instalments ----------------------------------------------------------------

struct ParcelaDigitada {
    int seq = 0; // 0: a new one (MAX + 1)
    QDate emissao, vencimento;
    double valor = 0;
    QString documento = QStringLiteral("CE");
};
// The issue date of a new instalment: the entry date when the company counts
// from it and it is filled, else the issue date.
QDate EmissaoNovaParcela(const QDate& emissao, const QDate& recebimento, bool usaRecebimento);
// The checks of an instalment's post, in order (empty: it may go).
QString ConferirParcela(const ParcelaDigitada& p);
// Stores it (DIAS from the dates, DOCUMENTO in upper case); answers its SEQ.
// conferirLida runs for a stored instalment in the transaction that writes
// it, before the write: it throws when the stored one is no longer the one
// the caller read.
int GravarParcelaEntrada(db::Transaction& tr, int numero, const ParcelaDigitada& p,
                         const std::function<void(db::Transaction&)>& conferirLida = {});
// conferirLida as for GravarParcelaEntrada, before the delete.
void ExcluirParcelaEntrada(db::Transaction& tr, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida = {});

} // namespace cabecalho_entrada_ci
