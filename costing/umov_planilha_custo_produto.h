#pragma once
// The product cost sheet: a numbered sheet of the company pricing one
// product. It starts with a new, empty sheet under the next number.
#include "platform/ui/screen.h"

#include <QDate>

class QLineEdit;
class QPushButton;

class Tfrmmov_planilha_custo_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_planilha_custo_produto(QWidget* parent = nullptr);

    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtproduto = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtemissao = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The working sheet's header: a new sheet is active ("1") and issued today.
    int numero() const { return numero_; }
    QDate emissao() const { return emissao_; }
    QString inativo() const { return inativo_; }

    // "Limpar": an empty new sheet under the company's next number.
    void btnlimparClick();

protected:
    void screenShown() override;

private:
    int numero_ = 0;
    QDate emissao_;
    QString inativo_;
};
