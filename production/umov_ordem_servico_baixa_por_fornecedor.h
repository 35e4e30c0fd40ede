#pragma once
// "Baixa das Ordens de Serviço do Fornecedor..:": the items of one supplier's
// service orders, settled and reversed size by size; a settlement turns into
// the supplier's "OS" payables when the company asks for it. F11 chooses
// another supplier; "&Filtrar" narrows the list once to an issue period.
#include "platform/ui/screen.h"
#include "production/ordem_servico.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Tfrmmov_ordem_servico_baixa_por_fornecedor : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_servico_baixa_por_fornecedor(QWidget* parent = nullptr);

    QTableWidget* dbproduto = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbbaixado = nullptr;
    QRadioButton* rbtodos = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnestornar = nullptr;
    QPushButton* btnsair = nullptr;

    // The supplier lookup; false (the screen closes) when none was chosen.
    bool SelecionarFornecedor();
    // The list of the supplier's items under the radio button chosen (and,
    // once, the period of the filter dialog).
    void FiltrarOrdensServico(const std::optional<PeriodoEmissaoOrdemServico>& periodo = std::nullopt);
    void btnfiltrarClick();
    void btnbaixarClick();
    void btnestornarClick();

    int fornecedor() const { return fornecedor_; }
    const std::vector<LinhaBaixaOrdemServico>& linhas() const { return linhas_; }
    // The payment condition of a settlement (tests follow the hand-over).
    std::function<void(const DocumentoTitulosPagar&)> abrirCondicaoPagamento;

protected:
    void screenShown() override;

private:
    FiltroBaixaOrdemServico filtro() const;
    const LinhaBaixaOrdemServico* linhaAtual() const;
    PedidoGradeOrdemServico pedidoGrade(const LinhaBaixaOrdemServico& l) const;
    void escolherFornecedor();
    int fornecedor_ = 0;
    std::vector<LinhaBaixaOrdemServico> linhas_;
};

// "Filtrar as Ordens de Serviço...": the issue period of the list.
class Tfrmmov_ordem_servico_baixa_filtro : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_servico_baixa_filtro(QWidget* parent = nullptr);

    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    // The period confirmed by "&Filtrar"; nothing when left otherwise.
    std::optional<PeriodoEmissaoOrdemServico> periodo;

    void btnfiltrarClick();
    void btnlimparClick();

protected:
    void screenShown() override;
};
