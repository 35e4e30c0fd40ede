#pragma once
// "Arquivo de Retorno da Remessa dos Boletos Bancários...": a bank's return
// file read; the titles it reports as paid listed, then settled by "Baixar"
// with a report of what was settled, refused, not found or ignored.
#include "collection/baixa_retorno.h"
#include "frames/relatorio_base.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class DataTableModel;
}

class Tfrmmov_boleto_retorno : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_boleto_retorno(QWidget* parent = nullptr);
    ~Tfrmmov_boleto_retorno() override;

    QLineEdit* edtarquivo = nullptr;
    QPushButton* btnprocurar = nullptr;
    QPushButton* btnimportar = nullptr;
    QLabel* lbbanco = nullptr;
    QLabel* lbagencia = nullptr;
    QLabel* lbconta = nullptr;
    QTableView* dbboletos = nullptr;
    QLineEdit* edtconta_baixa = nullptr;
    QLineEdit* edtdescricao_conta_baixa = nullptr;
    QLineEdit* edttotal = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    // The listed titles (the grid) and what the import read.
    std::unique_ptr<db::MemoryTable> tbboletos;
    ui::DataTableModel* modelo = nullptr;
    const ImportacaoRetorno& importacao() const { return importacao_; }
    // The last settlement, for its report.
    const ResultadoBaixaRetorno& baixa() const { return baixa_; }

    // The file chooser; tests replace it.
    std::function<QString()> escolherArquivo;
    // The report's output (destination dialog, preview or PDF); tests replace it.
    std::function<void(report::Report&)> saidaRelatorio;

    void btnimportarClick();
    void btnbaixarClick();
    void btnlimparClick();

protected:
    void screenShown() override;

private:
    void preencherLista();
    ImportacaoRetorno importacao_;
    ResultadoBaixaRetorno baixa_;
};

// The settlement report: one line per detail of the file as stored, grouped
// by what became of it, with the file's totals.
void MontarRelatorioRetornoBoleto(report::Report& relatorio, FonteRegistros& fonte, db::MemoryTable& tabela,
                                  const QStringList& cabecalho);
// The stored rows of a return, in the report's order (outcome, then line).
void CarregarLinhasRetornoBoleto(db::Transaction& tr, int retorno, db::MemoryTable& tabela);
