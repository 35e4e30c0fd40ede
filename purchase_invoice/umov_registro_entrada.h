#pragma once
// "Registro de Entrada": loads weighed on the company's scale before any
// fiscal document exists (scale ticket, driver and plates, supplier,
// contractor, loader, carrier, the supplier's property, account, cost centre
// and title situation) with their items' weights and values; "Vencto" turns
// a register into payable titles, "Excluir" removes it with its titles and
// payments. No stock moves.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"

class QComboBox;
class QPushButton;

class Tfrmmov_registro_entrada : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_registro_entrada(QWidget* parent = nullptr);
    ~Tfrmmov_registro_entrada() override;

    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtticket_balanca = nullptr;
    ui::DataCodeEdit* edtmotorista = nullptr;
    ui::DataLineEdit* edtnome_motorista = nullptr;
    // The plates: lists of the driver's plates, or free text by the company's switch.
    ui::DataComboBox* cbplaca = nullptr;
    ui::DataComboBox* cbreboque1 = nullptr;
    ui::DataComboBox* cbreboque2 = nullptr;
    ui::DataLineEdit* edtplaca = nullptr;
    ui::DataLineEdit* edtreboque1 = nullptr;
    ui::DataLineEdit* edtreboque2 = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataCodeEdit* edtempreiteiro = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataCodeEdit* edtcarregador = nullptr;
    ui::DataCodeEdit* edtpropriedade = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtsituacao_titulo = nullptr;
    GradeDetalhe* dbproduto = nullptr;
    QPushButton* btnvencimento = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "Vencto": the register saved (when the button itself ran it), its
    // titles refreshed and the payment condition opened.
    void btnvencimentoClick(ui::Trigger origem = ui::Trigger::Program);
    // "Excluir", F6: the register with its titles, payments and cheque.
    void btnExcluirClick();
    // "&Imprimir": saved first when the button itself ran it.
    void btnimprimirClick(ui::Trigger origem = ui::Trigger::Program);
    // The register shown is a stored one.
    bool registroGravado() const;
    int numeroRegistro() const;
    bool nomesDigitados() const { return digitarMotorista_; }

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarCabecalho();
    // The titles prepared, those that exist refreshed, the payment condition opened.
    void vencimento(int numero);
    // "Vencto" and "&Imprimir" pressed save the register first (false: not saved).
    bool gravarAntes(ui::Trigger origem);
    void montarItens();
    void motoristaLido(const QVariant& codigo);
    void abrirPlacasMotorista(int motorista);
    void fornecedorLido(bool limparPropriedade);
    void sairPropriedade();
    void pesquisarPropriedade();
    void centroCustoLido(const QVariant& codigo);
    void aplicarMaterial(int codigo, bool porConsulta);
    void mostrarPropriedade();
    int inteiro(const QString& coluna) const;
    QString texto(const QString& coluna) const;
    void editar();

    bool digitarMotorista_ = false;
    int motoristaPlacas_ = -1;
    int itensDe_ = -1;
    bool salvandoPorBotao_ = false;
};
