#pragma once
// The lines of an entry internal control document and what each save or
// delete posts: the material's stock (from what the stored line posted to
// what it posts now), the material's last purchase and costs (the
// purchase-data rules of the purchase entries, custo_compra_entrada.h, with
// this document's own switches), the purchase-order item's received
// quantity and the header's running totals. One save or delete is one
// transaction, committed at its end: the line, its stock, the material, the
// order item and the header go together or not at all. Every undo reads what
// the line stored (the stock it posted, whether it posted costs), never
// today's settings, so saving and then deleting every line gives every
// material back exactly.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace itens_entrada_ci {

inline const QString HistoricoEstoque = QStringLiteral("Lançamento do Controle Interno de Entrada");

// A save or delete refused before anything moved (the message for the user).
class ErroControleEntrada : public std::runtime_error {
public:
    explicit ErroControleEntrada(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The company switches the postings follow.
struct ParametrosControleEntrada {
    bool controleInterno = false;  // FATURAMENTO_OPERACIONAL_ENTRADA = "Controle Interno"
    bool alteraPrecoCusto = false; // ALTERA_PRECO_CUSTO_NOTA_COMPRA
    bool simplesNacional = false;
    static ParametrosControleEntrada daEmpresaAtual();
};

// One save or delete: the line as it stood before and as it stands after
// (empty maps for a new line and a deleted one), what was decided between
// them, and every division the purchase-data rules could not make
// ("<material>: <column>").
struct EstadoLinhaEntrada {
    QVariantMap antes, depois;
    bool itemNovo = false;
    bool novaUltimaCompra = false;
    int materiaPrimaAnterior = 0;   // the material the line no longer carries, else 0
    double estoqueAntes = 0;        // quantity the stored line had posted to stock
    double estoqueDepois = 0;       // quantity the line posts now
    bool custosAntes = false;       // the stored line had posted purchase data
    bool custosDepois = false;
    QStringList divisoesFalhas;
};

// Saves a line: `editado` holds the columns the editor sets (SEQ absent or
// 0 for a new line). QUANTIDADE, VALOR, DESCONTO_TOTAL,
// VALOR_APROV_CREDITO_ICMS, MOVIMENTA_ESTOQUE (the nature's), ESTOQUE_LANCADO
// ("2": stock was posted) and
// the PRO_ snapshot (left empty while the line posts no purchase data) are
// derived. Refusals: ErroControleEntrada; a material held by another station
// past the deadline: ErroRegistroEmUso or the stock posting's silent abort.
// Commits `tr`; rolls it back on any failure. `lido`: a stored line as the
// editor loaded it; refused once a column `editado` writes is stored
// otherwise (another station changed it since).
EstadoLinhaEntrada GravarLinhaEntrada(db::Transaction& tr, int empresa, int numero, const QVariantMap& editado,
                                      const ParametrosControleEntrada& par, const QVariantMap* lido = nullptr);

// The save inside the caller's transaction (the close posts every line
// again with its apportioned amounts); commits nothing.
EstadoLinhaEntrada GravarLinhaEntradaNaTransacao(db::Transaction& tr, int empresa, int numero,
                                                 const QVariantMap& editado, const ParametrosControleEntrada& par,
                                                 bool conferirStatus);

// Deletes a stored line with the undo of everything it posted; commits.
EstadoLinhaEntrada ExcluirLinhaEntrada(db::Transaction& tr, int empresa, int numero, int seq,
                                       const ParametrosControleEntrada& par);

// The delete of one line inside the caller's transaction (the document's
// deletion runs it for each line); commits nothing.
EstadoLinhaEntrada ExcluirLinhaEntradaNaTransacao(db::Transaction& tr, int empresa, int numero, int seq,
                                                  const ParametrosControleEntrada& par, bool conferirStatus);

// The stored line, every column; empty when there is none.
QVariantMap LerLinhaEntrada(db::Transaction& tr, int empresa, int numero, int seq);

// Header TOTAL_PRODUTO_LANCADO, VALOR_PIS and VALOR_COFINS as the sums of the
// stored lines, BASE_PIS and BASE_COFINS 0.
void AtualizarTotaisEntrada(db::Transaction& tr, int empresa, int numero);

// Test hook: called with the name of each step of a save or delete
// ("estoque", "material", "linha", "pedido"; the document's closing calls
// "cabecalho" once it has read the header and lines and "titulo" before each
// title, its deletion "linhas" once it has read the lines and "titulos");
// may throw to make it fail.
inline std::function<void(const QString&)> PassoTesteLinhaEntrada;

} // namespace itens_entrada_ci
