#pragma once
// The warranty term lookup: the company's terms by reference and serial
// number, reseller or consumer. The choice comes back as the reference in
// TextoPesquisa and the serial number in CodigoSelecionado; "Novo" sets
// NovoCadastroSolicitado.
#include "platform/ui/screen.h"

#include <memory>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace db {
class Transaction;
}

class Tfrmcons_termo_garantia : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_termo_garantia(QWidget* parent = nullptr);
    ~Tfrmcons_termo_garantia() override;

    QCheckBox* cbserie = nullptr;
    QCheckBox* cbcliente = nullptr;
    QCheckBox* cbconsumidor = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnVoltar = nullptr;
    QPushButton* btnSair = nullptr;

    struct LinhaTermo {
        QString referencia;
        int numeroSerie = 0;
        QString notaFiscal, nomeCliente, nomeConsumidor;
    };
    const QList<LinhaTermo>& linhas() const { return linhas_; }

    // Rebuilds the list in the ordering of the mode checked.
    void MontarConsultaTermos();
    // Checks one mode (0 serial number, 1 reseller, 2 consumer).
    void escolherModo(int modo);
    // The search typed from a first character, after the prompt.
    void pesquisar(const QString& texto);
    void pesquisaDigitada(QChar tecla);
    void btnVoltarClick();
    void btnNovoClick();

protected:
    void screenShown() override;
    void screenClosing() override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<db::Transaction> trgeral;
    QList<LinhaTermo> linhas_;
    int modo_ = 0;
};
