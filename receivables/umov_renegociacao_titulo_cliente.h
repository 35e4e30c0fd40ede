#pragma once
// A customer's late titles closed into one numbered renegotiation and
// replaced by "RE" titles from the payment condition; deleting it reopens
// the titles and removes the "RE" titles with their payments.
#include "frames/cadastro_base.h"
#include "receivables/renegociacao.h"

#include <QList>

class QLabel;
class QPushButton;
class QTableWidget;

class Tfrmmov_renegociacao_titulo_cliente : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_renegociacao_titulo_cliente(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataCodeEdit* edtvendedor = nullptr;
    ui::DataCodeEdit* edtinstrucao_cobranca = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataLineEdit* edtobservacao = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QTableWidget* dbreceber = nullptr;
    QLabel* lbltaxa_juros = nullptr;
    ui::DataLineEdit* edtvalor = nullptr;

    // "Filtrar": the picker, then the chosen titles with their interest.
    void filtrar();
    // "&Gravar", F10: links the titles and stores the row in one
    // transaction, then the payment condition of the "RE" titles.
    bool gravarRenegociacao(ui::Trigger origem);
    // "&Excluir", F6.
    void excluirRenegociacao();
    // Opens the payment condition (the picker in tests is replaced here).
    std::function<void(const DocumentoTitulos&)> abrirCondicaoPagamento;
    std::function<QList<ChaveTitulo>(int cliente, double& saldo, double& taxa)> escolherTitulos;

    const QList<Titulo>& titulosEscolhidos() const { return escolhidos_; }

protected:
    void registroCarregado() override;

private:
    void mostrarTitulos(const QList<TituloListaRenegociacao>& titulos, bool vinculados);
    void mostrarTaxa();
    bool clienteSaiu(const QVariant& codigo);
    QString nomeCliente() const;

    QList<Titulo> escolhidos_;
    std::optional<RenegociacaoGravada> armazenada_; // the stored row as loaded
};
