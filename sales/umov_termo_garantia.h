#pragma once
// Warranty terms of serialized units: the invoice that sold the unit, the
// reseller, the consumer and the occurrences, with the term document and
// the record sheet.
#include "sales/termo_garantia.h"
#include "platform/ui/screen.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class Tfrmmov_termo_garantia : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_termo_garantia(QWidget* parent = nullptr);
    ~Tfrmmov_termo_garantia() override;

    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtnumero_serie = nullptr;
    QLineEdit* edtnumero_nota_fiscal = nullptr;
    QLineEdit* edtrevendedora = nullptr;
    QLineEdit* edtnome_revendedora = nullptr;
    QLineEdit* edtdata_emissao = nullptr;
    QLineEdit* edtdata_fabricacao = nullptr;
    QLineEdit* edtdata_garantia = nullptr;
    QLineEdit* edtendereco_revendedora = nullptr;
    QLineEdit* edtcidade_revendedora = nullptr;
    QLineEdit* edtproduto = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtnota_fiscal_revenda = nullptr;
    QLineEdit* edtemissao_revenda = nullptr;
    QLineEdit* edtnome_consumidor = nullptr;
    QLineEdit* edtendereco_consumidor = nullptr;
    QLineEdit* edtcep_consumidor = nullptr;
    QLineEdit* edtcidade_consumidor = nullptr;
    QLineEdit* edtestado_consumidor = nullptr;
    QLineEdit* edtcnpj_cpf_consumidor = nullptr;
    QLineEdit* edtie_rg_consumidor = nullptr;
    QLineEdit* edtfone_consumidor = nullptr;
    QTableWidget* RxDBGrid1 = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnTermo = nullptr;
    QPushButton* btnFicha = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnConsultar = nullptr;
    QToolButton* btnProximo = nullptr;

    // 1 while the term on screen is new, 0 while it is stored.
    int ModoRegistro = 1;

    // The term as the fields hold it.
    TermoGarantia termoNaTela() const;
    const QList<OcorrenciaTermo>& ocorrencias() const { return ocorrencias_; }

    void btnLimparClick();
    // The save; comBotao: started by "Gravar" (the print question and
    // "Limpar" follow). False when a check refused it.
    bool Gravar(bool comBotao);
    void btnExcluirClick();
    void btnTermoClick(bool doBotao);
    void btnFichaClick(bool doBotao);
    // Loads a stored term; false (and a new one started with that key) when none.
    bool CarregarTermo(const QString& referencia, int numeroSerie);
    void navegar(int direcao);

    // The field rules run when a field is left.
    void referenciaSaida();
    void numeroSerieSaida();
    void notaFiscalSaida();
    void revendedoraSaida();
    void produtoSaida();
    // A product typed that the field does not take: refused where it was
    // typed (one not on file, or not an item of the invoice); none typed
    // empties the field.
    void recusarProduto(int produto);
    void cepSaida();
    // False when the field must keep the focus.
    bool cnpjCpfSaida();
    void recalcularGarantia();

    // Posts the occurrence of a grid row; empty when stored, else the refusal.
    QString postarOcorrencia(int linha);
    void excluirOcorrencia(int linha);

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarTermo(const TermoGarantia& t);
    void carregarOcorrencias();
    void habilitarRevenda(bool habilitar);
    std::optional<TermoGarantia> lerNota(int numero);
    void abrir(const QString& classe);

    std::unique_ptr<db::Transaction> trgeral;
    TermoGarantia termo_;
    std::optional<TermoGarantia> lido_; // the stored term as loaded
    // The key of the term on screen when it is a stored one.
    std::optional<QPair<QString, int>> chaveArmazenada_;
    // The series of the term's invoice: the stored term's, the one chosen in
    // the invoice lookup, else the company's.
    int serieNota_ = 0;
    QList<OcorrenciaTermo> ocorrencias_;
    int linhaEditada_ = -1;
    bool carregando_ = false;
    // Where the focus is: the grid taking it back from its own cell editor
    // is no entering of the occurrences.
    QPointer<QWidget> foco_;
};
