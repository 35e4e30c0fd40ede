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

void RegistrarTelasTabelasFiscais()
{
    RegistrarFormulario<Tfrmcons_tributo>("Tfrmcons_tributo");
    RegistrarFormulario<Tfrmcons_tributo_ipi>("Tfrmcons_tributo_ipi");
    RegistrarFormulario<Tfrmcons_tributo_pis>("Tfrmcons_tributo_pis");
    RegistrarFormulario<Tfrmcons_tributo_cofins>("Tfrmcons_tributo_cofins");
    RegistrarFormulario<Tfrmcons_tributo_simples_nacional>("Tfrmcons_tributo_simples_nacional");
    RegistrarFormulario<Tfrmcons_cenq>("Tfrmcons_cenq");
    RegistrarFormulario<Tfrmcons_regime_tributario>("Tfrmcons_regime_tributario");
    RegistrarFormulario<Tfrmcons_legislacao>("Tfrmcons_legislacao");
    RegistrarFormulario<Tfrmcons_observacao_lancamento_fiscal>("Tfrmcons_observacao_lancamento_fiscal");
    RegistrarFormulario<Tfrmcons_classificacao_fiscal>("Tfrmcons_classificacao_fiscal");
    RegistrarFormulario<Tfrmcons_cest>("Tfrmcons_cest");
    RegistrarFormulario<Tfrmcons_beneficio_fiscal>("Tfrmcons_beneficio_fiscal");
    RegistrarFormulario<Tfrmcons_aliquota_estado>("Tfrmcons_aliquota_estado");
    RegistrarFormulario<Tfrmcons_origem_mercadoria>("Tfrmcons_origem_mercadoria");
    RegistrarFormulario<Tfrmcons_situacao_documento_fiscal>("Tfrmcons_situacao_documento_fiscal");
    RegistrarFormulario<Tfrmcons_natureza_operacao>("Tfrmcons_natureza_operacao");
    RegistrarFormulario<Tfrmcons_motivo_desoneracao_icms>("Tfrmcons_motivo_desoneracao_icms");
    RegistrarFormulario<Tfrmcons_indicador_tipo_pagamento>("Tfrmcons_indicador_tipo_pagamento");
    RegistrarFormulario<Tfrmcons_indicador_forma_pagamento>("Tfrmcons_indicador_forma_pagamento");
    RegistrarFormulario<Tfrmcons_modelo_documento_fiscal>("Tfrmcons_modelo_documento_fiscal");
    RegistrarFormulario<Tfrmcad_produto_classificacao_fiscal>("Tfrmcad_produto_classificacao_fiscal");
}
