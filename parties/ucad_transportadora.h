#pragma once
// Carriers of the company: identification, address with the city and state
// as text, the plates that documents copy, the road-transport numbers, the
// address of the NF-e notices, and on two pages the carrier's drivers and
// vehicles. Every carrier names the supplier of the company with its
// CNPJ/CPF: a carrier saved without one offers to register or update that
// supplier through the supplier screen.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

class QTabWidget;
class SaidaCampoCnpjCpf;

class Tfrmcad_transportadora : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_transportadora(QWidget* parent = nullptr);

    // Header.
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtie_rg = nullptr;
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataLineEdit* edtfantasia = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtnumero_endereco = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataLineEdit* edtcidade = nullptr;
    ui::DataComboBox* cbestado = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtplaca = nullptr;
    ui::DataComboBox* cbestado_placa = nullptr;
    ui::DataLineEdit* edtplaca_reboque = nullptr;
    ui::DataComboBox* cbestado_placa_reboque = nullptr;
    // Pages.
    QTabWidget* pc = nullptr;
    ui::DataLineEdit* edtrntc = nullptr;
    ui::DataLineEdit* edtrntrc = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edtemail_nfe = nullptr;
    ui::DataLineEdit* edthome_page = nullptr;
    ui::DataMemo* mmobservacao = nullptr;
    GradeDetalhe* dbtransportadora_motorista = nullptr; // IT_TRANSPORTADORA_MOTORISTA
    GradeDetalhe* dbtransportadora_veiculo = nullptr;   // IT_TRANSPORTADORA_VEICULO
    // Bottom.
    ui::DataCheckBox* ckenviar_comunicado_nfe = nullptr;
    QPushButton* btnImprimir = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;

    // "&Imprimir": the carrier sheet, unsaved changes saved first.
    void imprimir();
    // Entering a grid: a new or changed carrier is saved first.
    bool entrarGrade();
    // The supplier link of the save; false when it stopped the save (told why).
    bool vincularFornecedor();
    // A number another carrier holds was typed (leaving "CNPJ / CPF").
    void cnpjCpfExistente(const QString& numero);

protected:
    void prepararTela() override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void screenClosing() override;
    QString textoPesquisaPropria() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarPaginas();
    void montarMotoristas(QWidget* pagina);
    void montarVeiculos(QWidget* pagina);
    void reabrirGrades();
    int proximoNumero(const QString& tabela, const QString& coluna, int transportadora);
    bool exigir(const QString& coluna, const QString& rotulo, QWidget* campo);
    void enterObservacao();
    void sairPlaca(ui::DataLineEdit* campo, const QString& coluna);
    QVariant cnpjCpfMotorista(const QString& texto);
    QVariant motoristaDigitado(const QString& texto);
    void recusarPlacaRepetida(db::RecordSet& veiculo, bool travar);
    QString pesquisarMotorista(int linha);

    ValoresCarregados valoresCarregados_{{QStringLiteral("CNPJ_CPF")}};
    int entersObservacao_ = 0;
    bool gravandoPelaGrade_ = false;
};
