#pragma once
// Closing a purchase entry: the checks of the entry against its items, its
// purchase order, its due dates and its cost-centre split, as an ordered list
// of steps over a context read once; then the writes (goods-operation rows or
// their write-off, apportionment, return settlement, payable titles, status,
// destined NF-e) in the caller's one transaction; reopening; and the due
// dates spread over the total.
#include "purchase_invoice/devolucao_compra.h"

#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace fechamento_compra {

// The tabs a stop shows.
inline const QString AbaNota = QStringLiteral("Nota Fiscal");
inline const QString AbaItens = QStringLiteral("Itens da Nota Fiscal");
inline const QString AbaVencimentos = QStringLiteral("Vencimentos");
inline const QString AbaCentroCusto = QStringLiteral("Centros de Custo");

struct Item {
    int seq = 0;
    int materiaPrima = 0;
    QString descricao;
    int numeroPedido = 0;
    int seqPedido = 0;
    bool conferido = true;  // ITEM_CONFERIDO other than "1"
    bool geraDuplicata = false; // its nature's GERA_DUPLICATA "2"
    double baseIcms = 0, valorIcms = 0, baseIpi = 0, valorIpi = 0, total = 0;
    double quantidade = 0;  // as invoiced (IT_ENTRADA.QUANTIDADE_COMPRA)
};

struct Vencimento {
    int seq = 0;
    QDate emissao, vencimento;
    int dias = 0;
    double valor = 0;
    QString documento;
};

struct LinhaRateio {
    int seq = 0;
    double valor = 0, percentual = 0;
};

struct Cabecalho {
    int numero = 0, nota = 0, fornecedor = 0;
    QString serie, nomeFornecedor, cnpjCpfFornecedor, tipoNota, natureza, status;
    double baseIcms = 0, valorIcms = 0, valorIpi = 0, valorSubstituicao = 0, totalProduto = 0, valorFrete = 0,
           valorDespesa = 0, valorDesconto = 0, total = 0;
    QString observacao, planoContas, identificacaoXml, modelo, chaveAcesso;
    int situacaoTitulo = 0, centroCusto = 0;
    QDateTime emissao;
    bool conferida = false;          // NOTA_FISCAL_CONFERIDA "2"
    bool devolucaoPedidoFeita = false; // DEVOLUCAO_PEDIDO_VENDA "2"
};

struct Natureza {
    bool geraDuplicata = false;
    bool devolucao = false;
    QString tipoOperacaoMercadoria; // "2" registers, "3" writes off
};

// The purchase order of the items: its freight and its ten day columns.
struct Pedido {
    int numero = 0;
    double valorFrete = 0; // of the order's freight, what this entry carries
    QVector<std::optional<int>> dias; // DIAS_01 ...
};

// The company switches closing reads ("2" = on).
struct Parametros {
    bool senhaAdministradorAlteracao = false; // NOTA_COMPRA_SENHA_ADMIN_ALT
    bool obrigaPedidoItem = false;            // OBRIGA_PEDIDO_ITEM_NOTA_COMPRA
    bool centroCustoMultiplo = false;         // USA_CENTRO_CUSTO_MULTIPLO
    bool tipoDocumentoDespesas = false;       // UTILIZA_TIPO_DOC_DESPESAS
    bool numeroDocumentoDespesas = false;     // UTILIZA_NUMERO_DOC_DESPESAS
    bool documentoVencimento = false;         // INFORMA_DOCUMEN_ENTRADA_VENCTO
    bool ordemPagamento = false;              // UTILIZA_ORDEM_PAGAMENTO
    bool confirmacaoOperacaoAutomatica = false; // NOTA_COMPRA_MANIF_CONF_OP_AUTO
    int formaPagamentoDevolucao = 0;          // FORMA_PAGTO_DEVOLUCAO_COMPRA
    QString faturamentoOperacional;           // FATURAMENTO_OPERACIONAL_ENTRADA
    static Parametros daEmpresaAtual();
};

struct Contexto {
    int empresa = 0;
    Cabecalho nota;
    Natureza natureza; // the header's nature
    QVector<Item> itens;
    QVector<Vencimento> vencimentos;
    QVector<LinhaRateio> rateio;
    std::optional<Pedido> pedido; // read when an item names an order
    Parametros par;
    // The supervisor accepted the freight difference of this entry (its own
    // release, kept by the screen for the entry shown).
    bool liberadoFrete = false;
    QDate hoje; // the date of the return settlement's payments
    // A reopened entry's titles on file (due date and value, in SEQ order).
    bool titulosLidos = false;
    QVector<QPair<QDate, double>> titulos;

    // Derived by the item pass.
    bool itensGeramTitulos = false;
    double somaBaseIcms = 0, somaValorIcms = 0, somaBaseIpi = 0, somaValorIpi = 0, somaTotal = 0;
    double somaVencimentos = 0;
    // The last split row's value and percentage once its remainder is taken.
    std::optional<LinhaRateio> restoRateio;
};

// Reads the entry, its items with their natures, due dates, split, its
// nature and its purchase order; none when the entry is not on file.
std::optional<Contexto> LerContexto(db::Transaction& tr, int empresa, int numero, const Parametros& par);

// What a step answers.
struct Resposta {
    enum Tipo { Seguir, Parar, Perguntar, Senha, Redigitar };
    Tipo tipo = Seguir;
    QString mensagem;       // Parar: told before stopping (may be empty); Perguntar: the question;
                            // Senha: told before the password is asked
    QString aba, campo;     // where a stop leaves the user
    bool pararNoSim = true; // Perguntar: "Sim" stops (false: "Não" stops)
    QString mensagemRecusa; // Senha: told when the password is refused
};

struct Passo {
    QString nome;
    std::function<Resposta(Contexto&)> executar;
};

// The checks of closing, in their order (from the status to the goods-
// operation party); none of them writes.
const QVector<Passo>& PassosConferencia();

// The user's side of closing.
struct Interacao {
    std::function<void(const QString&)> avisar;
    std::function<bool(const QString&)> confirmar;
    std::function<bool()> senha;              // the supervisor's password accepted
    std::function<std::optional<QString>()> redigitarNumero; // none: cancelled
};

struct Parada {
    QString passo, aba, campo;
};
// Runs the checks in order; the stop, or none when closing may write.
std::optional<Parada> Conferir(Contexto& c, const Interacao& ui);

// ---- pure comparisons ---------------------------------------------------------

// Header against items within ±0.10; the four-piece message of a difference.
bool DentroTolerancia(double cabecalho, double itens);
QString MensagemDiferenca(const QString& primeira, double cabecalho, const QString& rotuloItens, double itens,
                          double diferenca);
// The due dates against the order's day columns, every one (a due date past
// the filled columns is a difference).
bool VencimentosConferemPedido(const QVector<Vencimento>& vencimentos, const Pedido& pedido);
// "0" + the typed text as a whole number against the invoice number.
bool NumeroRedigitadoConfere(int nota, const std::optional<QString>& digitado);
// The due dates after the first spread over what is left of the total; the
// last takes the total less the others.
QVector<double> RecalcularVencimentos(double total, const QVector<double>& valores);
// The payable's reference: the due date's document (when the switch is on)
// or "NF", a blank and the invoice number.
QString ReferenciaTitulo(bool documentoVencimento, const QString& documento, int nota);

// An item whose product keeps stock but whose stock the entry did not post.
struct ItemSemEstoque {
    int seq = 0;
    int materiaPrima = 0;
    QString descricao;
    QString natureza;
    bool naturezaControlaEstoque = false;
};
// What a closed entry tells when such items are the header's or a nature's
// doing, naming where each is set; empty when none is (a company whose
// stock enters through internal control expects nothing of an entry that is
// not operational).
QString AvisoEstoqueNaoMovimentado(const QVector<ItemSemEstoque>& itens, bool entradaOperacional,
                                   const QString& faturamentoOperacional);

// ---- writes ---------------------------------------------------------------------

// The entry changed under the closing (another station): nothing was kept.
class ErroFechamento : public std::runtime_error {
public:
    explicit ErroFechamento(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

struct Escrita {
    QList<RegistroLogPagar> logs;    // history rows, written after the commit
    int titulos = 0;                 // payable titles inserted
    int linhasControle = 0;          // goods-operation rows registered
    int baixas = 0;                  // write-offs recorded through the screen
    bool cancelado = false;          // the write-off screen cannot stand (nothing to commit)
    QString avisoEstoque;            // told once committed: items that moved no stock, and why
};

// The writing steps in the caller's transaction (nothing committed here):
// goods-operation rows or their write-off, the split remainder, the
// apportionment through the item store, the return settlement and the
// titles (only when the entry was "Pendente"), the status "Lançada" with
// BASE_IPI (guarded by the status read), the destined NF-e.
// passo runs before each stage (a test hook).
Escrita Gravar(db::Transaction& tr, Contexto& c, const Interacao& ui, const QTime& hora,
               const std::function<void(const QString&)>& passo = {});

// Titles of the entry already on file (the origin conditions in force).
int ContarTitulos(db::Transaction& tr, const Contexto& c);

// ---- reopening ------------------------------------------------------------------

struct Reabertura {
    QString mensagem;          // a refusal
    QString novoStatus;        // "Pendente" or "Aberto" once done
    QList<RegistroLogPagar> logs;
};
// Reopens a "Lançada" entry: no payment deletes its titles and sets
// "Pendente"; payments with the supervisor switch ask the password and set
// "Aberto"; payments without it refuse. Nothing committed here.
Reabertura Reabrir(db::Transaction& tr, int empresa, int numero, const Parametros& par, const Interacao& ui);

} // namespace fechamento_compra
