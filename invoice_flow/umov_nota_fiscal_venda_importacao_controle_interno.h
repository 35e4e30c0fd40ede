#pragma once
// "Importação dos Controles Internos": the items of internal control
// documents, by number or by customer and period, all offered whatever was
// billed before; the user marks rows and hands them back
// (services/importacao_documentos.h).
#include "invoice_flow/importacao_controle_interno.h"
#include "invoice_flow/picker_importacao.h"
#include "platform/ui/screen.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_nota_fiscal_venda_importacao_controle_interno : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_importacao_controle_interno(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_importacao_controle_interno() override;

    QComboBox* cbopcao = nullptr;
    QGroupBox* gbnumero = nullptr;
    QGroupBox* gbperiodo = nullptr;
    QLineEdit* edtnumero_controle = nullptr;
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

    ListaImportacaoControleInterno& lista() { return *lista_; }
    void btnLimparClick();
    void FiltrarNumero();
    void FiltrarPeriodo();
    void btnImportarClick();
    void MarcarTodosClick();

protected:
    void screenShown() override;

private:
    void mostrarLista();
    void lerControle();
    void pesquisarControle();
    std::unique_ptr<ListaImportacaoControleInterno> lista_;
    GrupoNumeroPicker grupoNumero_;
    GrupoPeriodoPicker grupoPeriodo_; // the fields of the group by number, as one
};
