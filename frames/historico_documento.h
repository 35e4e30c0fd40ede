#pragma once
// What the document history lookups (a customer's sales orders, a
// supplier's purchase orders) share: the read-only header fields laid out
// from a table, the payment days under them, and the values and item rows
// written in as text.
#include "platform/ui/screen.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QBoxLayout;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVariant;
class QWidget;
namespace db {
class Query;
class Transaction;
}

struct CampoHistorico {
    const char* rotulo;
    const char* coluna;
    const char* mascara; // nullptr: as it stands
    int colunas;         // grid columns taken
};

// A value as the lookup shows it: numbers through `mascara`, dates as days.
QString TextoCampoHistorico(const QVariant& valor, const char* mascara);

// The fields in reading order, 12 grid columns a row, then the row of `dias`
// payment days (DIAS_01…); each field is kept in `campos` by its column.
QGridLayout* MontarCamposHistorico(QWidget* tela, std::span<const CampoHistorico> lista, int dias,
                                   QHash<QString, QLineEdit*>& campos);
// The document's row `q` written into the fields laid out above.
void MostrarCamposHistorico(const db::Query& q, std::span<const CampoHistorico> lista, int dias,
                            const QHash<QString, QLineEdit*>& campos);
// Every row of `itens` appended to the grid, a column per field, numbers
// through their mask and aligned right.
void MostrarItensHistorico(QTableWidget* grade, db::Query& itens, std::span<const char* const> mascaras);

// "Número" with the document's number (read-only) and the buttons that step
// to the previous and the next document, added to `topo`.
struct NavegacaoHistorico {
    QLineEdit* numero = nullptr;
    QPushButton *anterior = nullptr, *proximo = nullptr;
};
NavegacaoHistorico MontarNavegacaoHistorico(QWidget* tela, QBoxLayout* topo);
// The item grid: read-only, whole rows, the description (column 1) stretched.
QTableWidget* MontarItensHistorico(QWidget* tela, const QString& nome, const QStringList& cabecalhos);
// The buttons and F7/F8 on the number step back and on (`passo(proximo)`);
// Up above the first item goes back to the header field `acima`;
// Ctrl+Del does nothing in the grid.
void ConfigurarTeclasHistorico(ui::Screen* tela, const NavegacaoHistorico& n, QTableWidget* itens, QLineEdit* acima,
                               const std::function<void(bool proximo)>& passo);

// The number of the document before (or after) the one in `numero` among
// those of `tabela` whose `colunaDono` is `dono` (the customer or supplier);
// none at the end. The names are the caller's program constants.
std::optional<int> VizinhoHistorico(db::Transaction& tr, const QString& tabela, const QString& colunaDono, int dono,
                                    const QLineEdit* numero, bool proximo);

// The screen both lookups are: its own read-committed transaction (rolled
// back on closing: nothing is saved here), the number and the step buttons
// on the top row, the header fields by column, and the document on screen.
class TfrmHistoricoDocumento : public ui::Screen {
    Q_OBJECT
public:
    ~TfrmHistoricoDocumento() override;

    QLineEdit* edtnumero = nullptr;
    QPushButton* btnAnterior = nullptr;
    QPushButton* btnProximo = nullptr;
    QPushButton* btnsair = nullptr;

    // The field showing a column of the document.
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    // The document on screen (0: none).
    int pedidoAtual() const { return pedido_; }

    void btnAnteriorClick() { passo(false); }
    void btnProximoClick() { passo(true); }

protected:
    // Titles the screen, opens the company's parameters and the transaction,
    // and lays out the top row's number and buttons (`raiz_`, `topo_`).
    TfrmHistoricoDocumento(const QString& nome, const QString& titulo, QWidget* parent);
    void screenClosing() override;
    // To the document before or after the one on screen.
    virtual void passo(bool proximo) = 0;
    // The query `sql` of the company's document `numero` (:EMPRESA, :NUMERO), open.
    std::unique_ptr<db::Query> abrirDocumento(const QString& sql, int numero);
    // The buttons and keys of ConfigurarTeclasHistorico, stepping by `passo`.
    void configurarTeclas(QTableWidget* itens, QLineEdit* acima);

    std::unique_ptr<db::Transaction> tr_;
    QBoxLayout* raiz_ = nullptr;
    QBoxLayout* topo_ = nullptr;
    NavegacaoHistorico navegacao_;
    QHash<QString, QLineEdit*> campos_;
    int pedido_ = 0;
};
