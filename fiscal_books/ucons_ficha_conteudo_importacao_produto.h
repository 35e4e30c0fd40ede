#pragma once
// "Consulta da Ficha do Conteúdo de Importação...": the company's import-content
// sheets, newest first, by number, date or product description. The chosen
// number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class QCheckBox;

class Tfrmcons_ficha_conteudo_importacao_produto : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_ficha_conteudo_importacao_produto(QWidget* parent = nullptr);
};
