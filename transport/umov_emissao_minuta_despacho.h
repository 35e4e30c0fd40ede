#pragma once
// "Emissão da Minuta de Despacho": the issued invoices of a period, filtered
// by carrier and customer, ticked or unticked one by one, printed one page
// per carrier or as a summary. Nothing is written to the database.
#include "transport/minuta_despacho.h"

#include "platform/ui/screen.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

class Tfrmmov_emissao_minuta_despacho : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_emissao_minuta_despacho(QWidget* parent = nullptr);

    QCheckBox* cbfiltrar_data_emissao = nullptr;
    QLineEdit* edtdata_inicial_emissao = nullptr;
    QLineEdit* edtdata_final_emissao = nullptr;
    QCheckBox* cbfiltrar_transportadora = nullptr;
    QLineEdit* edttransportadora = nullptr;
    QLineEdit* edtnome_transportadora = nullptr;
    QCheckBox* cbfiltrar_cliente = nullptr;
    QLineEdit* edtcliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QTableWidget* dbnota_fiscal = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;
    QMenu* pmimprimir = nullptr;

    void btnlimparClick();
    void btnfiltrarClick();
    // Double click (or Space) on a row: ticks or unticks it.
    void alternarSelecao(int linha);
    // The two entries of the print menu.
    void imprimir(LayoutMinutaDespacho tipo);
    const QList<NotaMinutaDespacho>& notas() const { return notas_; }

    // Where the note goes once the destination was chosen (tests replace it).
    std::function<void(report::Report&, int destino)> saida;

protected:
    void screenShown() override;

private:
    void mostrarNotas();
    // The customer or carrier typed read: its name shown, a blank field
    // emptying it; one not on file refused where it was typed. False when refused.
    bool saiuCodigo(QLineEdit* codigo, QLineEdit* nome, bool cliente);
    void pesquisar(QLineEdit* codigo, QLineEdit* nome, bool cliente);
    QList<NotaMinutaDespacho> notas_;
};
