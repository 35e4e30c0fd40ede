#pragma once
// Bordereaus of titles handed to a bank: the header on the registration
// frame, its titles linked one by one as they are typed or chosen, and the
// credit of a discount bordereau on its account when it is saved.
#include "frames/cadastro_base.h"
#include "receivables/bordero.h"

#include <optional>

namespace report {
class MemoryDataSource;
class Report;
} // namespace report

class QLabel;
class QTableWidget;

class Tfrmmov_contas_receber_emissao_bordero : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_emissao_bordero(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataCodeEdit* edtsituacao_titulo = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    ui::DataCodeEdit* edtconta = nullptr;
    QLabel* lblnome_banco = nullptr;
    ui::DataComboBox* cbtipo_bordero = nullptr;
    QTableWidget* dbgrid = nullptr;
    QPushButton* btnImprimir = nullptr;

    enum Coluna { CDoc, CSerie, CNumero, CParc, CCliente, CNome, CEmissao, CVencimento, CValor, Colunas };

    // "Gravar", F10 (completo: the button or F10, which relinks and credits).
    bool gravarBordero(ui::Trigger origem);
    void excluirBordero();
    void imprimirBordero();
    // The key typed in a row, checked and linked at once (leaving "Cliente").
    void conferirLinha(int linha);
    // Adds a title chosen in the lookup; true when the list was shown again.
    bool adicionarTitulo(const ChaveTitulo& chave);
    // Delete in the grid.
    void removerLinha(int linha);
    // Entering the grid stores a new header first; false when a check stopped it.
    bool entrarGrade();
    // The title lookup (replaced in tests); false when nothing was chosen.
    std::function<bool(ChaveTitulo&)> escolherTitulo;
    // The customer lookup of the "Cliente" column (replaced in tests); 0 when none.
    std::function<int()> escolherCliente;
    // The report output (preview or printer by the destination dialog).
    std::function<void(const QList<TituloBordero>&, const CabecalhoBordero&)> emitirResumo;

protected:
    void registroCarregado() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    CabecalhoBordero cabecalhoTela() const;
    bool salvarCabecalho();
    void mostrarTitulos(const QList<TituloBordero>& titulos);
    void mostrarTotal(double total);
    // The bank's name; preencher (the user chose the account): BANCO too.
    void lerConta(const QVariant& codigo, bool preencher);
    QList<ChaveTitulo> chavesDaLista() const;
    // F4 in the "Cliente" column: the chosen customer's code and name in the row.
    void preencherClienteLinha(int linha);
    // Up and Down in the grid (outside a cell being edited); true when handled.
    bool moverNaGrade(int tecla);
    bool carregandoLista_ = false;
    // The header just stored by this screen keeps its grid open.
    bool guardandoCabecalho_ = false;
    // The stored header as the screen loaded it: its save compares it.
    std::optional<CabecalhoBordero> lido_;
};

// The "Resumo do Borderô" in a fixed-pitch font.
void ImprimirResumoBordero(const QList<TituloBordero>& titulos, const CabecalhoBordero& b, QWidget* pai);
// Its layout and rows (the bank's and status's names already read).
void MontarResumoBordero(report::Report& relatorio, report::MemoryDataSource& fonte,
                         const QList<TituloBordero>& titulos, const CabecalhoBordero& b, const QString& nomeBanco,
                         const QString& descricaoSituacao);
