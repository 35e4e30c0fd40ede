#pragma once
// What the receipt screens share (receipts to customers and from
// suppliers): the amount, the reference and the remark fields, the
// "&Imprimir" button that saves then prints, the checks of those fields and
// the history texts. Each screen passes its party's columns and prints its
// own page.
#include "frames/cadastro_base.h"

#include <functional>

class QPushButton;

struct DescritorRecibo {
    QString colunaParte;     // the party's code column
    QString colunaNomeParte; // the payer's or payee's name column
    // A save by F10 goes on to the print as the button's does.
    bool imprimeAoGravarPorTecla = false;
    // The screen is cleared once "&Imprimir" printed.
    bool limpaAposImprimir = false;
};

class TfrmReciboBase : public TfrmCadastroBase {
    Q_OBJECT
public:
    TfrmReciboBase(const QString& nome, const QString& titulo, const DeclaracaoCadastro& declaracao,
                   const DescritorRecibo& descritor, QWidget* parent);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtvalor = nullptr;
    ui::DataMemo* mmreferencia = nullptr;
    ui::DataLineEdit* edtobservacao = nullptr;
    QPushButton* btnImprimir = nullptr;

    // "&Imprimir": saves the receipt, then prints it.
    void btnImprimirClick();
    virtual void imprimirRecibo(int numero) = 0;

    // The destination dialog (tests replace it).
    std::function<int()> escolherDestino;

protected:
    // The amount, the reference, the remark and the print button, after the
    // screen's own fields.
    void adicionarCamposRecibo();
    // The amount (above zero when recusaNegativo) and the reference typed;
    // false after the message was shown.
    bool conferirValorReferencia(bool recusaNegativo);
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    DescritorRecibo descritor_;
    int numeroGravado_ = 0;
};
