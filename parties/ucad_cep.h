#pragma once
// Postal codes, shared by all companies: the code the user types (stored as
// 99.999-999) and its city, whose name and state are copied at every save.
// Address screens open it to register a typed postal code or to complete one
// stored without a city, through AbrirCadastroCep.
#include "frames/cadastro_base.h"

class QComboBox;

// The hand-over the screen reads when shown and never clears: open on a new
// row of CepInformado, or on its stored row.
inline QString CepInformado;
inline bool IncluirCepInformado = false;
inline bool AlterarCepInformado = false;

enum class AberturaCep {
    Incluir,  // a postal code not stored yet: a new row with it
    Alterar,  // a stored postal code, to complete (a message when it is not stored)
    Cadastro, // neither (F3 of a postal-code field)
};

// Opens the postal-code registration modal on that code and waits for it.
// Answers the postal code when it is stored once the screen has closed
// (empty otherwise); the two flags are cleared again.
QString AbrirCadastroCep(const QString& cep, AberturaCep abertura);

class Tfrmcad_cep : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_cep(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtcodigo_cidade = nullptr;
    QComboBox* cbestado = nullptr; // the city's state, shown only

protected:
    void screenShown() override;
    void iniciarRegistro() override;
    void antesGravar() override;

private:
    void mostrarEstadoCidade(const QVariant& cidade);
    bool cepGravado(const QString& cep);
};
