#pragma once
// Physical inventories of products and materials, typed or imported from the
// current balances (F12); the fiscal books choose one in Tfrmcons_inventario.
#include "frames/movimento_base.h"
#include "stock/inventario.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
namespace ui {
class KeyFilter;
}

class Tfrmmov_inventario : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_inventario(QWidget* parent = nullptr);

    ui::DataLineEdit* edtreferencia = nullptr;
    ui::DataLineEdit* edtdata_inicial = nullptr;
    ui::DataLineEdit* edtdata_final = nullptr;
    GradeDetalhe* dbproduto = nullptr;
    QPushButton* btnimportar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QCheckBox* cbagrupar = nullptr;
    QLabel* lbaviso_estoque = nullptr;
    QLabel* lbaviso_total = nullptr; // what the total leaves out, when anything

    void btnimprimirClick();

    // "Importar Produtos e Materiais (F12)".
    void lblimportarClick();

protected:
    RegrasItemMovimento regrasItem() override { return RegrasInventario(); }
    QString observacaoMovimento() const override;
    void totalMostrado() override;
};

// The import's filter; closed by "Sair" or Esc it answers nothing (no import).
class Tfrmmov_inventario_filtro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmmov_inventario_filtro(QWidget* parent = nullptr);

    QCheckBox* cbtipo_item = nullptr;
    QLineEdit* edttipo_item_produto = nullptr;
    QLabel* lbdescricao_tipo = nullptr;
    QCheckBox* cbpositivo = nullptr;
    QCheckBox* cbzerado = nullptr;
    QCheckBox* cbnegativo = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    QToolButton* btntipo_item = nullptr;

    std::optional<FiltroInventario> filtro;
    void limpar();
    void filtrar();
    // F4 or the button: the item type lookup; F3: the item type registration.
    void pesquisarTipo();
    void cadastrarTipo();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The type typed, left: its description shown, or refused where it was
    // typed (false).
    bool lerTipo();
    // "&Filtrar" leaves the field being typed in first, as its click does.
    ui::KeyFilter* teclas_ = nullptr;
};

// "Consulta de Inventários": every inventory of the company, the chosen
// number answered in CodigoSelecionado (0 when none).
class Tfrmcons_inventario : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcons_inventario(QWidget* parent = nullptr);
    class QTableWidget* grade = nullptr;
    void voltar();

protected:
    void showEvent(QShowEvent* e) override;
};
