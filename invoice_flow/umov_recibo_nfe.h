#pragma once
// "Emissão do Recibo ( NFe ) ...": the freight payment receipt of an invoice,
// printed in two copies on one page. Nothing is stored.
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

class Tfrmmov_recibo_nfe : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_recibo_nfe(QWidget* parent = nullptr);
    ~Tfrmmov_recibo_nfe() override;

    QLineEdit* edtnumero_nota = nullptr;
    QToolButton* btnnota = nullptr;
    QLineEdit* edtnome_cliente_nota_fiscal = nullptr;
    QLineEdit* edtnome_motorista = nullptr;
    QLineEdit* edtvalor = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;
    // The receipt row of one print.
    std::unique_ptr<db::MemoryTable> tbtemp;

    // The CNPJ/CPF of the last invoice found.
    const QString& CnpjCpfCliente() const { return cnpjCpf_; }
    double Valor() const;

    void btnLimparClick();
    void btnImprimirClick();
    void PesquisarNota();
    void edtnumero_notaExit();

    // The destination dialog (text printing unticked and disabled); tests put
    // their own answer in its place.
    std::function<int()> escolherDestino;

protected:
    void screenShown() override;

private:
    // The invoice of that series and number: fills the fields; false when none.
    bool lerNota(int serie, int numero);
    QString cnpjCpf_;
};
