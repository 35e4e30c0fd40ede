#pragma once
// The portfolio titles of one document in an editable grid: issue date,
// days, due date, value and, with external boletos, the boleto number and
// its account. Each row is stored (under lock, committed and logged) when
// the user leaves it; received titles are grey and cannot change; titles are
// never deleted here. Closing compares the titles with the document's total.
#include "receivables/condicao_pagamento.h"
#include "platform/ui/screen.h"

#include <QList>

class QPushButton;
class QTableWidget;

class Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira(const DocumentoTitulos& documento,
                                                                            QWidget* parent = nullptr);

    enum Coluna { Parc, Emissao, Dias, Vencimento, Valor, NumeroBoleto, Conta, DescricaoConta };

    QTableWidget* dbreceber = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // Reads the document's titles again.
    void carregar();
    // Stores the current row when it was changed; false when it was refused
    // (told, the row undone).
    bool gravarLinha();
    // A row changed and not stored (a cell being typed is taken first).
    bool linhaDigitada();
    // "&Limpar": the current row's changes dropped and a new row started.
    void btnlimparClick();
    // A new row at the end (unless one is being typed already).
    void novaLinha();
    // "&Gravar": the row typed is stored, then the grid closes.
    void btnGravarClick();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    struct LinhaGrade {
        int seq = 0; // 0: new
        bool recebido = false;
        bool alterada = false;
        std::optional<Titulo> lido; // a stored title as loaded
    };
    void preencherLinha(int linha, const Titulo& t, const QString& descricaoConta);
    void celulaAlterada(int linha, int coluna);
    void entrouColuna(int linha, int coluna);
    void desfazerLinha(int linha);
    void enterNaGrade();
    void pesquisarConta();
    void texto(int linha, int coluna, const QString& valor);
    QString textoCelula(int linha, int coluna) const;

    DocumentoTitulos documento_;
    QList<LinhaGrade> linhas_;
    int telaChamador_ = 0;
    bool carregando_ = false;
    bool fechando_ = false;
};
