#pragma once
// The depreciation a cost centre bears in a month on one analytic account,
// typed; nothing else is written.
#include "frames/cadastro_base.h"

class QComboBox;

class Tfrmmov_depreciacao_centro_custo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_depreciacao_centro_custo(QWidget* parent = nullptr);

    ui::DataLineEdit* edtano = nullptr;
    QComboBox* cbmes = nullptr; // not bound: MES is taken from it before every post
    ui::DataLineEdit* edtvalor = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void registroCarregado() override;
    QString referenciaLog(const QVariant& codigo) const override;

private:
    void saiuPlanoContas();
    // A row of the company with the year, month, centre and account shown (0: none).
    int linhaDoPeriodo();
};
