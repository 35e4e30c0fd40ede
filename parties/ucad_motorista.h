#pragma once
// The drivers who bring goods in, a register of the company's own apart from
// the carriers' drivers: name, CPF, phones, address with its postal code, the
// carrier each drives for, and the plates each uses, trailers marked. Codes
// run over every company's drivers.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

class QLineEdit;
class SaidaCampoCnpjCpf;

class Tfrmcad_motorista : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_motorista(QWidget* parent = nullptr);

    ui::DataLineEdit* edtdata_cadastro = nullptr;
    ui::DataLineEdit* EDTCPF = nullptr;
    ui::DataLineEdit* EDTRG = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataLineEdit* EDTENDERECO = nullptr;
    ui::DataLineEdit* EDTNUMERO = nullptr;
    ui::DataLineEdit* EDTBAIRRO = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;    // the city's name beside it
    QLineEdit* edtestado = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr; // the carrier's name beside it
    QLineEdit* edtfone_transportadora = nullptr;
    GradeDetalhe* dbit_placa_motorista = nullptr; // IT_MOTORISTA_PLACA
    SaidaCampoCnpjCpf* saidaCpf = nullptr;

    // Entering the plate grid: a new or changed driver is saved first.
    bool entrarGrade();
    // A click on a row's "Reboque" cell marks the plate as a trailer's or not.
    void alternarReboque(int linha);
    // The CPF of another driver of the company was typed.
    void cpfExistente(const QString& numero);

protected:
    void registroCarregado() override;
    bool verificarCampos() override;
    void antesGravar() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void screenClosing() override;

private:
    void montarPlacas();
    void reabrirPlacas();
    bool exigir(const QString& coluna, const QString& rotulo, QWidget* campo, bool mascarada);
    int colunaReboque() const;

    ValoresCarregados valoresCarregados_{{QStringLiteral("CPF")}};
};
