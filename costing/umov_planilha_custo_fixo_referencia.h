#pragma once
#include <QHash>
#include <QVariantMap>
// The fixed-cost sheet by reference (or by product, by the company's
// switch): each line's monthly sales forecast and direct labour, the six
// pools spread over the lines by their share of the sales value, the
// company totals, the pools' values edited in place and the sheet's remark.
#include "costing/planilha_custo_fixo.h"
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"

#include <array>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class Tfrmmov_planilha_custo_fixo_referencia : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_planilha_custo_fixo_referencia(QWidget* parent = nullptr);
    ~Tfrmmov_planilha_custo_fixo_referencia() override;

    std::unique_ptr<db::MemoryTable> tbplanilha;
    std::unique_ptr<db::MemoryTable> tbcusto_fixo;
    QTableView* dbplanilha = nullptr;
    QTableView* dbrateio = nullptr;
    QTableView* dbcusto_fixo = nullptr;
    // Forecast sales, direct labour, the five pools and the total.
    std::array<QLineEdit*, 8> edttotais{};
    QPlainTextEdit* mmobservacao = nullptr;
    QPushButton* btnatualizar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnSair = nullptr;

    bool porProduto() const { return porProduto_; }
    void btnatualizarClick();
    void btnlimparClick();
    void btnexcluirClick();
    void btnimprimirClick();
    void gravarObservacao();
    // Enter in the lines grid: the next cell; on "Quantidade" of a line
    // without its reference or product, "&Atualizar".
    void dbplanilhaEnter();
    // Enter in the pools grid: the next value; past the last, "&Atualizar".
    void dbcusto_fixoEnter();
    // The lookup of the first column, by the sheet's kind: the code chosen
    // (a product's code or the reference), empty when none.
    QString pesquisarCodigo();

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The lines grid on the first column of the next line, a new line
    // appended after the last one.
    void irProximaLinha();
    // A computed column entered: on to the next typed one.
    void saltarColunaCalculada();
    void abrirLinhas();
    // A stored line's values as the grid shows them.
    QVariantList valoresLinha(const LinhaPlanilhaCustoFixo& l) const;
    void abrirPools();
    void mostrarTotais();
    void codigoDigitado(db::Field codigo);
    void gravarLinha(db::RecordSet& d);
    // Entering the lines grid from another field: the pending line stored,
    // then what "&Limpar" does.
    void entrarGrade();

    std::unique_ptr<db::Transaction> tr_;
    bool porProduto_ = false;
    // Each stored line's typed columns as last read or written here.
    QHash<int, QVariantMap> lidas_;
    bool carregando_ = false;
    bool limpando_ = false;
    QMetaObject::Connection entrarGrade_;
};
