#include "fiscal_tables/tabelas_fiscais.h"

#include "frames/formularios.h"
#include "fiscal_tables/ucons_tributo.h"
#include "fiscal_tables/ucons_cenq.h"
#include "fiscal_tables/ucons_regime_tributario.h"
#include "fiscal_tables/ucons_legislacao.h"
#include "fiscal_tables/ucons_observacao_lancamento_fiscal.h"
#include "fiscal_tables/ucons_classificacao_fiscal.h"
#include "fiscal_tables/ucons_cest.h"
#include "fiscal_tables/ucons_beneficio_fiscal.h"
#include "fiscal_tables/ucons_aliquota_estado.h"
#include "fiscal_tables/ucons_origem_mercadoria.h"
#include "fiscal_tables/ucons_situacao_documento_fiscal.h"
#include "fiscal_tables/ucons_natureza_operacao.h"
#include "fiscal_tables/ucons_motivo_desoneracao_icms.h"
#include "fiscal_tables/ucons_indicador_tipo_pagamento.h"
#include "fiscal_tables/ucons_indicador_forma_pagamento.h"
#include "fiscal_tables/ucons_modelo_documento_fiscal.h"
#include "fiscal_tables/ucad_produto_classificacao_fiscal.h"

namespace {

template <typename Tela>
void registrar(const char* classe)
{
    RegistrarFormulario(QString::fromUtf8(classe), [] { return new Tela(); });
}

} // namespace

void RegistrarTelasTabelasFiscais()
{
    registrar<Tfrmcons_tributo>("Tfrmcons_tributo");
    registrar<Tfrmcons_tributo_ipi>("Tfrmcons_tributo_ipi");
    registrar<Tfrmcons_tributo_pis>("Tfrmcons_tributo_pis");
    registrar<Tfrmcons_tributo_cofins>("Tfrmcons_tributo_cofins");
    registrar<Tfrmcons_tributo_simples_nacional>("Tfrmcons_tributo_simples_nacional");
    registrar<Tfrmcons_cenq>("Tfrmcons_cenq");
    registrar<Tfrmcons_regime_tributario>("Tfrmcons_regime_tributario");
    registrar<Tfrmcons_legislacao>("Tfrmcons_legislacao");
    registrar<Tfrmcons_observacao_lancamento_fiscal>("Tfrmcons_observacao_lancamento_fiscal");
    registrar<Tfrmcons_classificacao_fiscal>("Tfrmcons_classificacao_fiscal");
    registrar<Tfrmcons_cest>("Tfrmcons_cest");
    registrar<Tfrmcons_beneficio_fiscal>("Tfrmcons_beneficio_fiscal");
    registrar<Tfrmcons_aliquota_estado>("Tfrmcons_aliquota_estado");
    registrar<Tfrmcons_origem_mercadoria>("Tfrmcons_origem_mercadoria");
    registrar<Tfrmcons_situacao_documento_fiscal>("Tfrmcons_situacao_documento_fiscal");
    registrar<Tfrmcons_natureza_operacao>("Tfrmcons_natureza_operacao");
    registrar<Tfrmcons_motivo_desoneracao_icms>("Tfrmcons_motivo_desoneracao_icms");
    registrar<Tfrmcons_indicador_tipo_pagamento>("Tfrmcons_indicador_tipo_pagamento");
    registrar<Tfrmcons_indicador_forma_pagamento>("Tfrmcons_indicador_forma_pagamento");
    registrar<Tfrmcons_modelo_documento_fiscal>("Tfrmcons_modelo_documento_fiscal");
    registrar<Tfrmcad_produto_classificacao_fiscal>("Tfrmcad_produto_classificacao_fiscal");
}
