#pragma once
// "Gerar Lotes de Boletos...": the boletos issued on one account, pending,
// sent or all; "Gerar" sends the pending ones kept selected in one batch.
#include "collection/lote_boleto.h"
#include "frames/relatorio_base.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ui {
class DataTableModel;
}

class Tfrmmov_boleto_gerar_lote : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_boleto_gerar_lote(QWidget* parent = nullptr);
    ~Tfrmmov_boleto_gerar_lote() override;

    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QTableView* dbcontas_receber = nullptr;
    QLabel* lbenviados = nullptr;
    QLineEdit* edttotal_enviado = nullptr;
    QLineEdit* edttotal_pendente = nullptr;
    QRadioButton* rbpendentes = nullptr;
    QRadioButton* rbgerados = nullptr;
    QRadioButton* rbtodos = nullptr;
    QLabel* lbsessenta_dias = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnfiltro = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    // The list (see CriarTabelaBoletosLote) and the grid's model.
    std::unique_ptr<db::MemoryTable> tbboletos;
    ui::DataTableModel* modelo = nullptr;

    int conta() const { return conta_; }
    EscolhaBoletos escolha() const { return escolha_; }
    const FiltroPesquisaEstruturado& filtro() const { return filtro_; }

    // The account lookup (boleto accounts that send batches); tests replace it.
    std::function<int()> escolherConta;
    // The filter dialog; tests replace it. False when nothing was filtered.
    std::function<bool(FiltroPesquisaEstruturado&)> abrirFiltro;

    // F11 and the start: choose the account; none closes the screen.
    void escolherOutraConta();
    void CarregarLista();
    void selecionarEscolha(EscolhaBoletos escolha);
    void SelecionarTitulo();
    void btngerarClick();
    void btnfiltroClick();
    void btnimprimirClick();
    void btnlimparClick();

protected:
    void screenShown() override;

private:
    bool lerConta();
    int conta_ = 0;
    EscolhaBoletos escolha_ = EscolhaBoletos::Pendentes;
    FiltroPesquisaEstruturado filtro_;
};

// The list report: title, account lines and the titles as the grid shows them.
void MontarRelatorioBoletosLote(report::Report& relatorio, FonteRegistros& fonte, db::MemoryTable& tabela);
