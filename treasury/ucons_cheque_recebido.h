#pragma once
// The received-cheque lookup every cheque screen opens: the company's
// cheques of one status read into memory, ordered and searched by one of
// five columns, the chosen cheque answered through ConsultarChequeRecebido.
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QRadioButton;
class QTableView;
namespace ui {
class DataTableModel;
}

// The cheque chosen: its number and the data of the leaf.
inline int BancoSelecionado = 0;
inline QString AgenciaSelecionada;
inline QString NumeroContaSelecionada;
inline int NumeroChequeSelecionado = 0;
// Leaves out the cheques entered in any deposit, for one opening only (the
// lookup clears it when it closes).
inline bool ChequesForaDeDeposito = false;

struct ChequeSelecionado {
    int numero = 0;
    int banco = 0;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
};
enum class ListaInicialCheques { Pendentes, Repassados };

// Opens the lookup on its first list; the cheque chosen, none after "Sair".
std::optional<ChequeSelecionado> ConsultarChequeRecebido(ListaInicialCheques lista = ListaInicialCheques::Pendentes,
                                                         bool foraDeDeposito = false);

class Tfrmcons_cheque_recebido : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_cheque_recebido(QWidget* parent = nullptr);
    ~Tfrmcons_cheque_recebido() override;

    QTableView* DBGrid1 = nullptr;
    // "Todos", "Pendentes", "Depósitos", "Baixados", "Repassados", "Cancelados", "Devolvidos"
    std::array<QRadioButton*, 7> rgstatus{};
    // name, holder, number, value, cheque number (F2..F6)
    std::array<QCheckBox*, 5> cbpesquisa{};

    // Reads the list of the status ticked again.
    void filtrar();
    int linhas() const;
    QVariant valor(int linha, const QString& campo) const;
    // Ticks one search box (0..4): the list follows its column.
    void marcarPesquisa(int caixa);
    // Orders by one of the nine columns (its field).
    void ordenarPeloCampo(const QString& campo);
    // A letter or digit typed: the value prompt, then the nearest row.
    void pesquisaDigitada(QChar tecla);
    void btnVoltarClick();

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    db::MemoryTable cheques_;
    ui::DataTableModel* modelo_ = nullptr;
    QString campoOrdem_;
    bool foraDeDeposito_ = false;
};
