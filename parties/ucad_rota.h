#pragma once
// Routes, shared by all companies: a description and the ordered list of
// the states the route passes, typed in the grid below. The route is saved
// before its first state is typed, so every state carries its final code.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/grade_detalhe.h"

class Tfrmcad_rota : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_rota(QWidget* parent = nullptr);

    ui::DataLineEdit* edtsigla = nullptr;
    GradeDetalhe* dbrota = nullptr; // IT_ROTA

    // Entering the grid: the route is stored first and stays on the screen.
    bool entrarGrade();

protected:
    void registroCarregado() override;
    void antesGravar() override;
    void excluirDetalhes(db::Transaction& tr) override;

private:
    void reabrirEstados();
    int proximaSequencia();
};
