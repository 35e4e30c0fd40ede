#pragma once
// The movement screen: a numbered document (a header row) with a grid of item
// rows that move stock. The header follows the registration frame's number
// protocol; each item row is stored by GravarItemMovimento on the screen's
// transaction in one step with its stock postings and the header total, so a
// failure anywhere leaves nothing of it; a document is deleted with every
// item reversed from what was stored, in one commit.
#include "frames/grade_detalhe.h"

#include <QLineEdit>
#include <QVariantMap>

#include <optional>

namespace db {
class Transaction;
}

struct DeclaracaoMovimento {
    QString tabela;                 // header table, keyed by EMPRESA and NUMERO
    QString tabelaItens;            // item table, keyed by EMPRESA, NUMERO and SEQ
    QStringList colunasItens;       // item columns written, besides the key
    // Item columns read twice, the second time as LAST_<column>: what is
    // stored (and posted) while the user edits the row.
    QStringList colunasLast;
    // Columns of colunasItens the grid shows from another table under the
    // item's name: not compared with the stored item.
    QStringList colunasDeOutraTabela;
    // SELECT of one document's items (:EMPRESA, :NUMERO) with the LAST_ columns.
    QString selectItens;
    QString colunaCodigo;           // the grid's code column
    QStringList colunasPuladas;     // read-only columns passed over
    // The quantity column: "." typed there is ",", Left goes back to the
    // code, and Enter there on a row without code leaves for "Gravar".
    QString colunaQuantidade;
    QString perguntaExclusao;       // asked before an item is removed
    // Header column kept as the sum of the stored items (empty: none), and
    // that sum over the item table (program text, e.g. "SUM(TOTAL)").
    QString colunaTotal;
    QString somaTotal;
    QString rotuloTotal = QStringLiteral("R$ Total");
    // Decimals the header total is kept and shown with (quantities: 3).
    int casasTotal = 2;
    // History row: prefix of the reference ("Nr. Baixa ") and the remark.
    QString prefixoReferenciaLog;
    // Up in the code column of the first row goes back to the header's
    // first required date.
    bool sobeAoCabecalho = true;
};

// One item row as the screen hands it to the store.
struct ItemMovimento {
    int empresa = 0;
    int numero = 0;
    int seq = 0;
    bool novo = true;
    QVariantMap valores; // the row's columns as typed
    QVariantMap last;    // the stored values the row was read with (empty for a new row)
    // Every written column as the grid read it (empty: only `last` is
    // compared): the stored row must still hold these.
    QVariantMap lido;

    QVariant valor(const QString& coluna) const { return valores.value(coluna); }
    double numeroDe(const QString& coluna) const { return valores.value(coluna).toDouble(); }
    int inteiroDe(const QString& coluna) const { return valores.value(coluna).toInt(); }
    QString textoDe(const QString& coluna) const { return valores.value(coluna).toString(); }
    double anterior(const QString& coluna) const { return last.value(coluna).toDouble(); }
    int inteiroAnterior(const QString& coluna) const { return last.value(coluna).toInt(); }
    QString textoAnterior(const QString& coluna) const { return last.value(coluna).toString(); }
};

// What a screen does with its items. Every function runs inside the item's
// step, on the screen's transaction.
struct RegrasItemMovimento {
    // Checks before anything is written; a text refuses the row (it stays as
    // typed and nothing is stored). May complete the row's values.
    std::function<QString(db::Transaction&, ItemMovimento&)> conferir;
    // A text: the row is not kept (a stored row is deleted with its
    // reversal, a new one is never stored); the text is told when not empty.
    std::function<std::optional<QString>(db::Transaction&, const ItemMovimento&)> remover;
    // The stock postings of a stored row, from its values and LAST_ values.
    std::function<void(db::Transaction&, const ItemMovimento&)> lancar;
    // Undoes the postings of a stored row (its stored values, in `last`).
    std::function<void(db::Transaction&, const ItemMovimento&)> estornar;
    // After the row's write and postings (other tables the row moves).
    std::function<void(db::Transaction&, const ItemMovimento&)> aposEscrever;
};

enum class SituacaoItemMovimento { Gravado, Recusado, Removido, Alterado };

struct ResultadoItemMovimento {
    SituacaoItemMovimento situacao = SituacaoItemMovimento::Gravado;
    QString mensagem;
    // Alterado: the row as it is stored now (empty when it is gone).
    QVariantMap guardado;
};

inline const QString MensagemItemAlterado = QStringLiteral("O Item foi alterado por outro usuário. Verifique...");

// Stores one item on the transaction (nothing is committed): the header is
// locked, a stored row is locked and compared with its LAST_ values, the
// checks run before any write, then the write, the postings and the header
// total. A failure of any step leaves nothing of the item in the
// transaction; a row held by another station is waited for under the shared
// policy (ErroRegistroEmUso at the deadline). A new row takes its SEQ here.
ResultadoItemMovimento GravarItemMovimento(db::Transaction& tr, const DeclaracaoMovimento& declaracao,
                                           ItemMovimento& item, const RegrasItemMovimento& regras);
// Removes one stored item with its reversal, under the same rules.
ResultadoItemMovimento ExcluirItemMovimento(db::Transaction& tr, const DeclaracaoMovimento& declaracao,
                                            const ItemMovimento& item, const RegrasItemMovimento& regras);
// Every item of a document reversed from its stored values and removed, the
// header locked first and left for the caller to delete; nothing committed.
// Answers the number of items removed.
int ExcluirDocumentoMovimento(db::Transaction& tr, const DeclaracaoMovimento& declaracao, int empresa, int numero,
                              const RegrasItemMovimento& regras);

class TfrmMovimentoBase : public TfrmCadastroBase {
    Q_OBJECT
public:
    TfrmMovimentoBase(const QString& nomeFormulario, const QString& titulo, DeclaracaoCadastro cabecalho,
                      DeclaracaoMovimento movimento, QWidget* parent = nullptr);

    const DeclaracaoMovimento& movimento() const { return mov_; }
    GradeDetalhe* grade = nullptr;
    QLineEdit* edttotal = nullptr; // the header total, when the document keeps one

    // The document shown: its number, 0 for a new one not yet stored.
    int numeroDocumento() const;
    // Stores the row being typed (as leaving it does); false when refused.
    bool gravarItem();
    // The header total as stored.
    void mostrarTotal();

protected:
    // A header date whose text must be a valid date when the header is saved.
    // antesDosObrigatorios: the date is checked before the required fields
    // (otherwise after them).
    void exigirData(ui::DataLineEdit* campo, const QString& coluna, const QString& mensagem,
                    bool antesDosObrigatorios = false);
    bool verificarCampos() override;

    // The screen's rules; asked at each item save and delete.
    virtual RegrasItemMovimento regrasItem() = 0;
    // The remark of the history row.
    virtual QString observacaoMovimento() const { return {}; }
    // After every showing of the header total, the same figure again too.
    virtual void totalMostrado() {}
    // Builds the grid; call at the end of the final constructor, after montar().
    void montarGrade(const QList<ui::ColumnSpec>& colunas);
    void reabrirItens();

    void registroCarregado() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void antesGravar() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    // lido: a column as the grid read it (none for a new row).
    ItemMovimento lerItem(bool novo, const DadosGradeDetalhe::ValorLinha& valor,
                          const DadosGradeDetalhe::ValorLinha& lido) const;
    DeclaracaoMovimento mov_;
    struct Data {
        QPointer<ui::DataLineEdit> campo;
        QString coluna, mensagem;
        bool antesDosObrigatorios = false;
    };
    QList<Data> datas_;
    bool verificarDatas(bool antesDosObrigatorios);
    // The row the last save did not keep: the grid drops it without a store.
    bool linhaNaoGuardada_ = false;
    QString mensagemRemocao_;
};
