#pragma once
// The customer's open titles with the late interest accrued to today; the
// user marks the titles to renegotiate and hands their keys over. The marks
// this window set are cleared when it closes.
#include "receivables/renegociacao.h"
#include "platform/ui/screen.h"

#include <QList>
#include <QPair>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Cells of a title row of the renegotiation grids (column, text); the
// first six (document to value) are the same in both.
void PreencherTituloRenegociacao(QTableWidget* grade, int linha, const QList<QPair<int, QString>>& celulas);
QList<QPair<int, QString>> CelulasTituloRenegociacao(const TituloListaRenegociacao& t);

class Tfrmmov_contas_receber_seleciona_titulo : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_seleciona_titulo(int cliente, QWidget* parent = nullptr);
    ~Tfrmmov_contas_receber_seleciona_titulo() override;

    QTableWidget* dbreceber = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QLineEdit* edtdata_calculo = nullptr;
    QLineEdit* edttaxa_juros = nullptr;
    QLineEdit* edtjuros_atual = nullptr;
    QLineEdit* edtlimite_credito = nullptr;
    QLineEdit* edtjuros_pago = nullptr;
    QLineEdit* edtvalor_pago = nullptr;
    QLineEdit* edtatraso = nullptr;
    QLineEdit* edtdesconto = nullptr;
    QLineEdit* edttotal_titulos = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QPushButton* btnselecionar = nullptr;
    QPushButton* btnsair = nullptr;

    // "Selecionar o Registro Corrente...": marks or unmarks the current title.
    void selecionarRegistroCorrente();
    // "Selecionar": hands the titles marked here over and closes.
    void btnselecionarClick();

    // What was handed over (empty: nothing).
    const QList<ChaveTitulo>& escolhidos() const { return escolhidos_; }
    double saldoEscolhidos() const { return saldoEscolhidos_; }
    double taxaJuros() const { return taxa_; }
    const QList<TituloListaRenegociacao>& titulos() const { return titulos_; }

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void carregar();
    void mostrarLinha(int linha);
    void desmarcarProprios();

    int cliente_ = 0;
    double taxa_ = 0;
    int graceDias_ = 0;
    QList<TituloListaRenegociacao> titulos_;
    QList<ChaveTitulo> marcadosAqui_;
    QList<ChaveTitulo> escolhidos_;
    double saldoEscolhidos_ = 0;
};
