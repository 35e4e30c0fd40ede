#pragma once
// "Consulta das Contas a Pagar..:": open titles without a schedule, marked
// in memory by a double click (or Space); "Voltar" adds the marked ones to
// the schedule handed in NumeroDocumento, "Sair" and Esc keep nothing.
#include "payables/programacao_pagar.h"
#include "platform/ui/screen.h"

#include <QSet>

class QCheckBox;
class QPushButton;
class QTableWidget;

class Tfrmcons_contas_pagar_programacao_pagamento : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_contas_pagar_programacao_pagamento(QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QCheckBox* cbnumero = nullptr;
    QCheckBox* cbfornecedor = nullptr;
    QCheckBox* cbvencimento = nullptr;
    QPushButton* btnvoltar = nullptr;
    QPushButton* btnsair = nullptr;

    // Reads the candidates with the filter ticked from `pesquisa` on.
    void filtrar(const QVariant& pesquisa = {});
    void marcar(int linha);
    void voltar();
    const QList<TituloProgramacaoPagar>& titulos() const { return titulos_; }
    QList<ChaveTituloPagar> marcados() const { return marcados_; }

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    FiltroProgramacaoPagar filtro() const;
    // A character typed with a filter ticked: its value asked and applied.
    void pesquisar(const QString& inicio);
    void mostrar();
    int numero_ = 0;
    QList<TituloProgramacaoPagar> titulos_;
    QList<ChaveTituloPagar> marcados_;
};
