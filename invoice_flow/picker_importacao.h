#pragma once
// What the import pickers' screens share: their fields, the customer of the
// filter by period, the registration screens F3 opens, and the check box
// that marks or unmarks every row.
#include "invoice_flow/lista_picker.h"
#include "platform/ui/screen.h"

#include <QAbstractItemView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
namespace db {
class RecordSet;
}

inline const QString kCaptionDesmarcarPicker = QStringLiteral("( F7 ) - Desmarcar Todos os Produtos Selecionados");
inline const QString kCaptionSelecionarPicker = QStringLiteral("( F7 ) - Selecionar Todos os Produtos");
inline const QString kMsgFiltrandoPicker = QStringLiteral("Filtrando os Produtos. Aguarde...");

QLineEdit* CampoPicker(QWidget* pai, const char* nome, int largura, bool leitura = false);

// The customer of the typed code: its name and trade name; a blank code
// empties them; one not on file is refused where it was typed (F3 registers
// customers), the typing kept. False when refused.
bool LerClientePicker(QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia);
// The customer lookup by name or trade name; a chosen customer is read.
void PesquisarClientePicker(QWidget* tela, QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia);
// F3: a registration screen shown modally; the invoice screen's code is the
// current screen again afterwards.
void AbrirCadastroPicker(QWidget* tela, const QString& classe);

// The check box was clicked (or flipped by F7): asks, then marks or unmarks
// every row through `marcar`, shows the list again (`mostrar`) and gives the
// grid the focus; on "no" the box goes back.
void MarcarTodosPicker(QCheckBox* caixa, const std::function<void(bool marcar)>& marcar,
                       const std::function<void()>& mostrar, QWidget* grade);

// The layout every picker shares: the choice between its two filters, the
// group by number (a document number with its lookup button and the
// document's customer), the group by customer and period (its customer
// lookup, exit and F3/F4 wired here), the check box and the buttons, and the
// keys (Enter, arrows, Esc, F7, Ctrl+Del ignored in the grid).
struct GrupoNumeroPicker {
    QGroupBox* grupo = nullptr;
    QLineEdit *numero = nullptr, *cliente = nullptr, *nome = nullptr, *fantasia = nullptr;
    QPushButton *pesquisa = nullptr, *filtrar = nullptr;
};
struct GrupoPeriodoPicker {
    QGroupBox* grupo = nullptr;
    QLineEdit *dataInicial = nullptr, *dataFinal = nullptr, *cliente = nullptr, *nome = nullptr, *fantasia = nullptr;
    QPushButton *pesquisa = nullptr, *filtrar = nullptr;
};
struct BarraPicker {
    QCheckBox* marcar = nullptr;
    QPushButton *importar = nullptr, *limpar = nullptr, *sair = nullptr;
};
QComboBox* CriarOpcaoPicker(QWidget* tela, QBoxLayout* raiz, const QString& rotulo);
GrupoNumeroPicker CriarGrupoNumeroPicker(QWidget* tela, QBoxLayout* raiz, const QString& titulo, const QString& rotulo,
                                         const char* nomeCampo);
GrupoPeriodoPicker CriarGrupoPeriodoPicker(ui::Screen* tela, QBoxLayout* raiz, const QString& titulo);
BarraPicker CriarBarraPicker(QWidget* tela, QBoxLayout* raiz);
// The grid of the list (named `nome`), a column per header with its width;
// `edicao` says which gestures start typing in a cell.
QTableWidget* CriarGradePicker(QWidget* tela, const QStringList& cabecalhos, std::span<const int> larguras,
                               QAbstractItemView::EditTriggers edicao, const char* nome = "dbitens");
// In the quantity column of the grid a "." typed is the decimal comma.
void ColunaDecimalPicker(QTableWidget* grade, int coluna);
void ConfigurarTeclasPicker(ui::Screen* tela, QCheckBox* marcar, QTableWidget* grade,
                            const std::function<void()>& marcarTodos);
// What the screen does on its buttons and keys: the two filters, the lookup
// (button and F4) and the reading of the typed number, import, clear, F7;
// F3 opens the registration screen `cadastro`.
struct AcoesPicker {
    std::function<void()> filtrarNumero, filtrarPeriodo, pesquisar, ler, importar, limpar, marcarTodos;
    QString cadastro;
};
void LigarAcoesPicker(ui::Screen* tela, const GrupoNumeroPicker& n, const GrupoPeriodoPicker& p, const BarraPicker& b,
                      QTableWidget* grade, const AcoesPicker& a);

// One column of a picker's grid: the list's field it shows, with `casas`
// decimals when it is a number (-1: the field's text); no field is the mark
// column, "✔" on a marked row.
struct ColunaPicker {
    const char* campo = nullptr;
    int casas = -1;
};
// The picker's list shown in its grid, every row or one; only the column
// `editavel` can be typed in (-1: none). `mostrando` is true meanwhile, so the
// grid's change signals can tell a display from typing.
void MostrarListaPicker(QTableWidget* grade, const db::RecordSet& lista, std::span<const ColunaPicker> colunas,
                        int editavel = -1, bool* mostrando = nullptr);
void MostrarLinhaPicker(QTableWidget* grade, const db::RecordSet& lista, int linha,
                        std::span<const ColunaPicker> colunas, int editavel = -1, bool* mostrando = nullptr);

// The document of the number typed in the group, read from `tabela` (one of
// the system's tables, never a typed name) with its customer; the number is
// cleared when there is no such document.
void LerDocumentoPicker(const GrupoNumeroPicker& g, const QString& tabela);
// The document lookup `classe` over `indice`; a chosen number is put in the
// group and read as above. The picker is the current screen again afterwards.
void PesquisarDocumentoPicker(QWidget* tela, const GrupoNumeroPicker& g, const QString& tabela, const QString& indice,
                              const QString& classe);
// One filter of the picker's list under the progress window: a refusal is
// shown and `foco()` takes the focus. True when the list was filtered.
bool FiltrarListaPicker(const std::function<QString()>& filtrar, const std::function<QWidget*()>& foco);

// The two filters as the screens run them: the number typed in the group, or
// the period and customer of the other group. When the list was filtered,
// `mostrar` shows it, the check box appears and the grid takes the focus.
bool FiltrarNumeroPicker(QLineEdit* numero, const std::function<QString(int numero)>& filtrar,
                         const std::function<void()>& mostrar, QCheckBox* marcar, QTableWidget* grade);
bool FiltrarPeriodoPicker(const GrupoPeriodoPicker& g,
                          const std::function<QString(const QDate& inicial, const QDate& final_, int cliente)>& filtrar,
                          const std::function<void()>& mostrar, QCheckBox* marcar, QTableWidget* grade);
// Both groups' fields emptied and the check box hidden, unchecked, with the
// caption it starts with.
void LimparCamposPicker(const GrupoNumeroPicker& n, const GrupoPeriodoPicker& p, QCheckBox* marcar);

// The screen of a picker by document number or by customer and period: the
// choice, both groups, the grid, the buttons and keys; its list's filters and
// the marking of every row. The screen builds its list (`listaPicker_`) and
// its grid, and shows the list.
class TfrmPickerDocumento : public ui::Screen {
    Q_OBJECT
public:
    ~TfrmPickerDocumento() override;

    QComboBox* cbopcao = nullptr;
    QGroupBox* gbnumero = nullptr;
    QGroupBox* gbperiodo = nullptr;
    QLineEdit* edtcliente_numero = nullptr;
    QLineEdit* edtnome_numero = nullptr;
    QLineEdit* edtfantasia_numero = nullptr;
    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QLineEdit* edtcliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtfantasia_cliente = nullptr;
    QPushButton* btnfiltrar_numero = nullptr;
    QPushButton* btnfiltrar_periodo = nullptr;
    QTableWidget* dbitens = nullptr;
    QCheckBox* ckmarcar = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    virtual void btnLimparClick() = 0;
    virtual void btnImportarClick() = 0;
    void FiltrarNumero();
    // True when the list was filtered.
    virtual bool FiltrarPeriodo();
    void MarcarTodosClick();

protected:
    // The documents listed: their table, the lookup (`consulta` over
    // `indice`) and the registration screen F3 opens.
    struct DocumentoPicker {
        QString tabela, indice, consulta, cadastro;
    };
    // Titles the screen and opens the company's parameters.
    TfrmPickerDocumento(const QString& nome, const QString& titulo, QWidget* parent);
    // The choice `opcao` and the two groups, the number typed in `campoNumero`.
    void montarGrupos(QBoxLayout* raiz, const QString& opcao, const QString& tituloNumero, const QString& rotuloNumero,
                      const char* campoNumero, const QString& tituloPeriodo);
    // The check box and the buttons under the grid, and every action wired.
    void montarBarra(QBoxLayout* raiz, const DocumentoPicker& documento);
    virtual void mostrarLista() = 0;
    // The document of the number typed, with its customer.
    void lerDocumento();

    ListaDocumentoPicker* listaPicker_ = nullptr;
    GrupoNumeroPicker grupoNumero_;
    GrupoPeriodoPicker grupoPeriodo_;
    DocumentoPicker documento_;
};
