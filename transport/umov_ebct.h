#pragma once
// "Emissão do EBCT...": a parcel sent through the post office to a customer,
// supplier, carrier or representative. Its postage is an expense: the save
// writes the row and opens the payables' payment condition for its titles
// ("DS"/"EBCT"); the deletion takes the titles and their payments with it.
#include "frames/cadastro_base.h"
#include "frames/consulta_base.h"
#include "frames/utela_cons_base.h"
#include "transport/remessa_ebct.h"

#include <functional>
#include <optional>

class QLabel;
namespace ui {
class DataComboBox;
class DataRadioGroup;
}

class Tfrmmov_ebct : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_ebct(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataRadioGroup* rgtipo = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtnome_cliente = nullptr;
    QLabel* lbcliente = nullptr;
    QLabel* lbnome_cliente = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtnumero_ebct = nullptr;
    ui::DataComboBox* cbredespacho = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "Gravar", F10: the checks, the row and its titles in one transaction,
    // then the payment condition and, from the button, the print.
    bool gravarEbct(ui::Trigger origem);
    // "Excluir", F6.
    void excluirEbct();
    // "&Imprimir" (and after a save).
    void imprimirEbct();
    // The recipient kind changed: captions and register of the recipient.
    void tipoAlterado();
    // The recipient's code left, or chosen in its lookup.
    void clienteSaiu();
    void pesquisarCliente();
    void fornecedorSaiu(const QVariant& codigo);

    // Outside screens the actions open (tests replace them).
    std::function<void(const DocumentoTitulosPagar&)> abrirCondicaoPagamento;
    std::function<void(int numero)> imprimirDocumentoEbct;
    // The envelope label of the recipient: the label kind and code.
    std::function<void(const QString& filtro, int codigo)> imprimirEtiquetaEnvelope;

protected:
    void valoresPadrao(db::RecordSet& r) override;
    void registroCarregado() override;
    void prepararTela() override;

private:
    bool usaCentroCusto() const;
    CadastroCodigo cadastroDestinatario() const;
    RemessaEbct remessaDaTela() const;
    std::optional<RemessaEbct> armazenada_;
};

class Tfrmcons_ebct : public TfrmTela_Cons_Mov_Data {
    Q_OBJECT
public:
    explicit Tfrmcons_ebct(QWidget* parent = nullptr);
    static DeclaracaoConsulta declaracao();
};
