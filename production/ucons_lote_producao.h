#pragma once
// The lookup of the company's production lots, by reference or number. By
// default only lots not yet wholly committed (QUANTIDADE <> EMPENHADA); F5
// lists the others too. A caller that serves one reference puts it in
// FiltroPesquisa as a REFERENCIA condition. The chosen lot's NUMERO comes
// back in CodigoSelecionado.
#include "frames/consulta_base.h"

#include <memory>

class Tfrmcons_lote_producao : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao(std::shared_ptr<bool> encerrados);

    explicit Tfrmcons_lote_producao(QWidget* parent = nullptr);

    QCheckBox* cbinativo = nullptr;

protected:
    void screenShown() override;

private:
    explicit Tfrmcons_lote_producao(std::shared_ptr<bool> encerrados, QWidget* parent);
    std::shared_ptr<bool> encerrados_;
};
