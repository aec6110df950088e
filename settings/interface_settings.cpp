#include "settings/interface_settings.h"

void reset_interface_settings(t_interface_settings& settings)
{
    // Every default lives in the member initialisers, so a fresh record is the reset state;
    // assigning it replaces the texts and font names with fresh copies.
    settings = t_interface_settings{};
}

void clear_company_info(t_company_info& company)
{
    company = t_company_info{};
}

void reset_dxf_export_options(t_dxf_export_options& options)
{
    options = t_dxf_export_options{};
}
