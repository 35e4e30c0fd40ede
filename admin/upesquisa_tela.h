#pragma once
// Finds screens by words of their description or by their menu code and
// opens the chosen one through its main-menu entry.
#include "platform/ui/screen.h"

#include <QString>
#include <functional>
#include <memory>

class QLineEdit;
class QTableView;
namespace db {
class MemoryTable;
}
namespace ui {
class DataTableModel;
}

// The menu code of a main-menu entry by object name ("cad_produto" -> "1.2");
// empty when there is no such entry or its caption carries no code.
QString CodigoMenuDoItem(const QString& nomeItem);

// Clicks the main-menu entry of that object name. Default: the main window's
// entry, when the window exists. nullptr puts the default back.
using AberturaItemMenu = std::function<void(const QString& nomeItem)>;
void DefinirAberturaItemMenu(AberturaItemMenu abrir);

class Tfrmpesquisa_tela : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmpesquisa_tela(QWidget* parent = nullptr);
    ~Tfrmpesquisa_tela() override;

    QLineEdit* edtpesquisa = nullptr;
    std::unique_ptr<db::MemoryTable> tbtemp_tela;
    QTableView* dbconsulta = nullptr;
    ui::DataTableModel* modelo = nullptr;

    // Rebuilds the result from the text of the search field.
    void PesquisarTelas();
    // Opens the screen of the current result row.
    void AbrirTelaSelecionada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// The open search screen (nullptr when none).
inline Tfrmpesquisa_tela* frmpesquisa_tela = nullptr;
